// The text writers, frames, graphic clear, display origin and vertical-sync wait.
#include <gtest/gtest.h>

#include <vector>

#include "machine/system/machine.h"
#include "tests/player/screen/screen_fixture.h"

namespace {

using screen_reader::attribute_at;
using screen_reader::code_at;

struct Cell {
    int x;
    std::uint16_t code;
    std::uint8_t attribute;
};

using Writer = void (*)(int16, int16, const char*, const char*);

struct WriteCase {
    const char* name;
    Writer writer;
    const char* text;
    const char* letters;
    std::vector<Cell> cells;  // on row 9, from column 36; the cell after them must stay blank
};

class TextWriters : public ScreenFixture, public ::testing::WithParamInterface<WriteCase> { };

TEST_P(TextWriters, WriteTheCells)
{
    const WriteCase& c = GetParam();
    c.writer(36, 9, c.text, c.letters);
    int next = 36;
    for (const Cell& cell : c.cells) {
        EXPECT_EQ(code_at(cell.x, 9), cell.code) << c.name << " column " << cell.x;
        EXPECT_EQ(attribute_at(cell.x, 9), cell.attribute) << c.name << " column " << cell.x;
        next = cell.x + 1;
    }
    EXPECT_EQ(code_at(next, 9), 0x20) << c.name << ": nothing written after the text";
    EXPECT_EQ(code_at(35, 9), 0x20) << c.name << ": nothing written before the text";
}

// "Ａ" is Shift-JIS 82 60, JIS 23 41; "０" 82 4F, JIS 23 30; "漢" 8A BF, JIS 34 41.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWriters,
    ::testing::Values(
        WriteCase{"full width then digit", put_text, "\x82\x60" "1", "",
                  {{36, 0x4103, 0xE1}, {37, 0xC103, 0xE1}, {38, '1', 0xE1}}},
        WriteCase{"kanji zero", put_kanji_text, "\x82\x4F", "", {{36, 0x3003, 0xE1}, {37, 0xB003, 0xE1}}},
        WriteCase{"kanji of a second row", put_text, "\x8A\xBF", "R", {{36, 0x4114, 0x41}, {37, 0xC114, 0x41}}},
        WriteCase{"half-width katakana is one cell", put_text, "\xB1" "A", "G", {{36, 0xB1, 0x81}, {37, 'A', 0x81}}},
        // 0x96, the frame bar, is also a lead byte: alone before the end it is dropped like any lone lead.
        WriteCase{"frame byte alone is a lone lead byte", put_text, "\x96", "", {}},
        WriteCase{"ascii writer takes lead bytes as cells", put_ascii_text, "\x82\x4F", "Y",
                  {{36, 0x82, 0xC1}, {37, 0x4F, 0xC1}}},
        WriteCase{"empty text writes nothing", put_text, "", "", {}},
        WriteCase{"lone lead byte before the end is not drawn", put_text, "A\x82", "", {{36, 'A', 0xE1}}},
        WriteCase{"odd kanji text drops its last byte", put_kanji_text, "\x82\x4F\x82", "",
                  {{36, 0x3003, 0xE1}, {37, 0xB003, 0xE1}}}));
// clang-format on

TEST_F(ScreenFixture, TextAtTheTopLeftLiesAtOffset3200)
{
    put_ascii_text(0, 0, "X", "");
    EXPECT_EQ(peek_word(text_code_segment, 3200), 'X');
    EXPECT_EQ(the_machine().display.text_gdc.start_address, 3200);
    set_text_display_origin(0);
    EXPECT_EQ(the_machine().display.text_gdc.start_address, 0);
}

TEST_F(ScreenFixture, TextBoxAsTheTransportFrame)
{
    draw_text_box(59, 11, 73, 13, "Y");
    draw_box_divider(66, 11, 1, "Y");
    struct Expected {
        int x, y;
        std::uint16_t code;
    };
    std::vector<Expected> expected = {{59, 11, 0x9C}, {73, 11, 0x9D}, {59, 12, 0x96}, {73, 12, 0x96}, {59, 13, 0x9E},
                                      {73, 13, 0x9F}, {66, 11, 0x91}, {66, 12, 0x96}, {66, 13, 0x90}};
    for (int x = 60; x <= 72; ++x)
        if (x != 66) {
            expected.push_back({x, 11, 0x95});
            expected.push_back({x, 13, 0x95});
        }
    for (const Expected& cell : expected) {
        EXPECT_EQ(code_at(cell.x, cell.y), cell.code) << cell.x << "," << cell.y;
        EXPECT_EQ(attribute_at(cell.x, cell.y), 0xC1) << cell.x << "," << cell.y;
    }
    for (int x = 60; x <= 72; ++x) {
        if (x != 66) {
            EXPECT_EQ(code_at(x, 12), 0x20) << "inside untouched at " << x;
        }
    }
    for (int y = 10; y <= 14; y += 4)
        for (int x = 58; x <= 74; ++x)
            EXPECT_EQ(code_at(x, y), 0x20) << "outside untouched at " << x << "," << y;
}

TEST_F(ScreenFixture, GraphicClearLeavesEveryPlaneZeroAndTheChargerOff)
{
    const std::uint16_t planes[] = {graphic_blue_segment, graphic_red_segment, graphic_green_segment,
                                    graphic_fourth_segment};
    for (std::uint16_t plane : planes)
        for (unsigned offset = 0; offset < 0x8000; offset += 97)
            poke_byte(plane, static_cast<std::uint16_t>(offset), 0xA5);
    for (std::uint16_t plane : planes)
        poke_byte(plane, 0x7FFF, 0xFF);
    clear_graphic_screen();
    for (std::uint16_t plane : planes)
        for (unsigned offset = 0; offset < 0x8000; ++offset)
            ASSERT_EQ(peek_byte(plane, static_cast<std::uint16_t>(offset)), 0) << std::hex << plane << ":" << offset;
    EXPECT_EQ(the_machine().display.grcg.mode, 0);
    EXPECT_TRUE(the_machine().interrupts_enabled);
}

TEST_F(ScreenFixture, VsyncEdgesComeTwoPerFrame)
{
    // 114 edges are 57 frames at 56.42 frames a second, in virtual time; 2 edges are one frame.
    wait_vsync_edge();
    const MachineTime before = clock_now(the_machine().clock);
    for (int edge = 0; edge < 114; ++edge)
        wait_vsync_edge();
    const double frames = (clock_now(the_machine().clock) - before) * 56.42 / 1e6;
    EXPECT_NEAR(frames, 57.0, 0.01);
    for (int edge = 0; edge < 2; ++edge)
        wait_vsync_edge();
    const double one_more = (clock_now(the_machine().clock) - before) * 56.42 / 1e6;
    EXPECT_NEAR(one_more, 58.0, 0.01);
}

}
