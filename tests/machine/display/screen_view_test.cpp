// The character generator as the screen view shows it: ANK, semigraphics, katakana and JIS kanji.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/base/pc98.h"
#include "machine/base/text_encoding.h"
#include "machine/display/character_set.h"
#include "machine/display/screen_view.h"
#include "machine/system/machine.h"
#include "tests/support/scripted_front.h"
#include "tests/support/text_helpers.h"

namespace {

std::string cp932_to_utf8(const std::string& bytes)
{
    return convert_text("UTF-8", "CP932", bytes).value_or("");
}

class ScreenViewTest : public ::testing::Test {
protected:
    void SetUp() override { start_test_machine(&front); }
    const ScreenCell& cell_after_poking(int column, std::uint16_t code)
    {
        poke_word(text_code_segment, static_cast<std::uint16_t>(column * 2), code);
        build_screen_view(the_machine().display, view);
        return view.cells[0][column];
    }
    ScriptedFront front;
    ScreenView view;
};

TEST_F(ScreenViewTest, SingleByteCodes)
{
    struct Case {
        std::uint16_t code;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {'A', "A"},   {'~', "~"},   {0x95, "─"}, {0x96, "│"}, {0x9C, "╭"}, {0x9D, "╮"}, {0x9E, "╰"},
        {0x9F, "╯"},  {0x91, "┬"}, {0x90, "┴"}, {0x98, "┌"}, {0x8F, "┼"}, {0xA1, "｡"}, {0xB1, "ｱ"},
        {0xDF, "ﾟ"},  {0x00, " "},  {0x1B, " "},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ScreenCell& cell = cell_after_poking(3, c.code);
        EXPECT_STREQ(cell.text, c.text) << std::hex << c.code;
        EXPECT_EQ(cell.half, CellHalf::single) << std::hex << c.code;
    }
}

TEST_F(ScreenViewTest, DoubleByteCellsShowOnceAndKeepTheirColumns)
{
    poke_word(text_code_segment, 0, 0x3003);  // ０ left
    poke_word(text_code_segment, 2, 0xB003);  // ０ right
    poke_word(text_code_segment, 4, '7');
    poke_word(text_code_segment, 6, 0xB003);  // a right half without its left
    build_screen_view(the_machine().display, view);
    EXPECT_STREQ(view.cells[0][0].text, "０");
    EXPECT_EQ(view.cells[0][0].half, CellHalf::left);
    EXPECT_STREQ(view.cells[0][1].text, "");
    EXPECT_EQ(view.cells[0][1].half, CellHalf::right);
    EXPECT_EQ(screen_row_text(view, 0).substr(0, 6), "０7  ");
}

TEST_F(ScreenViewTest, ALeftHalfWithoutItsRightHalfIsOneBlankCell)
{
    poke_word(text_code_segment, 0, 0x3003);  // ０ left
    poke_word(text_code_segment, 2, 'x');     // its right half overwritten
    poke_word(text_code_segment, 4, 0x3003);  // ０, whole
    poke_word(text_code_segment, 6, 0xB003);
    poke_word(text_code_segment, 79 * 2, 0x3003);  // a left half in the last column
    poke_word(text_code_segment, 80 * 2, 0xB003);  // and its right half in the next row
    build_screen_view(the_machine().display, view);
    EXPECT_EQ(view.cells[0][0].half, CellHalf::single);
    EXPECT_STREQ(view.cells[0][0].text, " ");
    EXPECT_STREQ(view.cells[0][2].text, "０");
    EXPECT_EQ(view.cells[0][79].half, CellHalf::single);
    EXPECT_STREQ(view.cells[0][79].text, " ");
    // Every row is 80 columns on a terminal: a full-width character for each left half that has its right one.
    std::string row = screen_row_text(view, 0);
    EXPECT_EQ(row, " x０" + std::string(76, ' '));
}

// Every double-byte code of code page 932 whose JIS row is in JIS X 0208 shows as glibc converts it.
TEST_F(ScreenViewTest, EveryJisCharacterMatchesTheSystemConversion)
{
    int checked = 0;
    for_each_double_byte_code([&](std::uint8_t lead, std::uint8_t trail) {
        std::string expected = cp932_to_utf8({static_cast<char>(lead), static_cast<char>(trail)});
        if (expected.empty())
            return true;
        JisPair jis = jis_from_shift_jis(lead, trail);
        EXPECT_GE(jis.first, 0x21);
        EXPECT_LE(jis.first, 0x7E);
        EXPECT_GE(jis.second, 0x21);
        EXPECT_LE(jis.second, 0x7E);
        std::uint8_t back_lead, back_trail;
        shift_jis_from_jis(jis, back_lead, back_trail);
        EXPECT_EQ(back_lead, lead);
        EXPECT_EQ(back_trail, trail);
        ScreenCell cell;
        describe_cell(left_cell_word(jis), 0, cell);
        EXPECT_EQ(std::string(cell.text), expected) << std::hex << int{lead} << " " << int{trail};
        ++checked;
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(checked, 7000);
}

TEST_F(ScreenViewTest, FullWidthZeroCellWords)
{
    JisPair jis = jis_from_shift_jis(0x82, 0x4F);
    EXPECT_EQ(jis.first, 0x23);
    EXPECT_EQ(jis.second, 0x30);
    EXPECT_EQ(left_cell_word(jis), 0x3003);
    EXPECT_EQ(right_cell_word(jis), 0xB003);
}

TEST(DisplayCopyTest, DisplayCountsAsChangedOnlyWhenTextVramOrTheGdcChanged)
{
    constexpr std::uint8_t white = 0xE1;
    auto display = std::make_unique<DisplayState>();
    reset_display(*display);
    auto copy = std::make_unique<DisplayCopy>();
    EXPECT_TRUE(display_changed(*copy, *display));
    EXPECT_FALSE(display_changed(*copy, *display));
    struct Case {
        const char* name;
        void (*change)(DisplayState&);
    };
    // clang-format off
    const Case cases[] = {
        {"a code", [](DisplayState& d) { set_text_cell(d, 4095, 'Q', white); }},
        {"an attribute", [](DisplayState& d) { set_text_cell(d, 4095, 'Q', 0x41); }},
        {"the start address", [](DisplayState& d) { d.text_gdc.start_address = 3200; }},
        {"display off", [](DisplayState& d) { d.text_gdc.display_on = false; }},
        {"display on", [](DisplayState& d) { d.text_gdc.display_on = true; }},
    };
    // clang-format on
    for (const Case& test : cases) {
        test.change(*display);
        EXPECT_TRUE(display_changed(*copy, *display)) << test.name;
        EXPECT_FALSE(display_changed(*copy, *display)) << test.name;
    }
}

TEST(ScreenViewText, FirstCodePointOfACell)
{
    EXPECT_EQ(first_code_point("A"), U'A');
    EXPECT_EQ(first_code_point("\xe2\x95\xad"), U'╭');
    EXPECT_EQ(first_code_point("\xef\xbc\x90"), U'０');
    EXPECT_EQ(first_code_point("\xef\xbd\xb1"), U'ｱ');
    EXPECT_EQ(first_code_point("\xf0\x9f\x8e\xb5"), U'\U0001F3B5');
    EXPECT_EQ(first_code_point(""), U' ');
    EXPECT_EQ(first_code_point("\xe2\x95"), U' ');  // cut short
    EXPECT_EQ(first_code_point("\xff"), U' ');
}

}
