// The cells the window front reads from text VRAM: single-byte codes, full-width pairs, the origin, a blank display.
#include <gtest/gtest.h>

#include <memory>

#include "fronts/window/window_cells.h"
#include "machine/display/character_set.h"

namespace {

constexpr std::uint8_t white = 0xE1;

class WindowCellsTest : public testing::Test {
protected:
    void SetUp() override { reset_display(*display); }
    const WindowCell& read(int row, int column)
    {
        read_window_screen(*display, *view, *grid);
        return grid->cells[row][column];
    }
    void put_full_width(int cell, std::uint8_t lead, std::uint8_t trail, std::uint8_t attribute)
    {
        JisPair jis = jis_from_shift_jis(lead, trail);
        set_text_cell(*display, cell, left_cell_word(jis), attribute);
        set_text_cell(*display, cell + 1, right_cell_word(jis), attribute);
    }

    std::unique_ptr<DisplayState> display = std::make_unique<DisplayState>();
    std::unique_ptr<ScreenView> view = std::make_unique<ScreenView>();
    std::unique_ptr<WindowGrid> grid = std::make_unique<WindowGrid>();
};

TEST_F(WindowCellsTest, SingleByteCodesBecomeTheirCharacters)
{
    struct Case {
        std::uint16_t code;
        char32_t character;
    };
    const Case cases[] = {{'A', U'A'}, {0x95, U'─'}, {0x9C, U'╭'}, {0xB1, U'ｱ'}, {0x07, U' '}};
    for (const Case& test : cases) {
        set_text_cell(*display, 0, test.code, 0x41);
        const WindowCell& cell = read(0, 0);
        EXPECT_EQ(cell.character, test.character) << std::hex << test.code;
        EXPECT_EQ(cell.half, WindowHalf::single) << std::hex << test.code;
        EXPECT_EQ(cell.attribute, 0x41);
    }
}

TEST_F(WindowCellsTest, FullWidthPairGivesBothCellsTheCharacterAndEachItsOwnAttribute)
{
    put_full_width(10, 0x82, 0x4F, white);  // "０"
    set_text_cell(*display, 11, text_cell_code(*display, 11), 0x41);
    read(0, 0);
    EXPECT_EQ(grid->cells[0][10], (WindowCell{U'０', white, WindowHalf::left}));
    EXPECT_EQ(grid->cells[0][11], (WindowCell{U'０', 0x41, WindowHalf::right}));
}

TEST_F(WindowCellsTest, RightHalfWithoutItsLeftHalfIsBlankAndCacheFollowsChanges)
{
    put_full_width(20, 0x82, 0x4F, white);
    EXPECT_EQ(read(0, 21).half, WindowHalf::right);
    set_text_cell(*display, 20, 'x', white);  // the left half overwritten
    EXPECT_EQ(read(0, 21), (WindowCell{U' ', white, WindowHalf::single}));
    EXPECT_EQ(read(0, 20).character, U'x');
}

TEST_F(WindowCellsTest, StartAddressChoosesTheFirstShownRow)
{
    set_text_cell(*display, 20 * text_columns, 'T', white);
    display->text_gdc.start_address = 20 * text_columns * 2;
    EXPECT_EQ(read(0, 0).character, U'T');
}

TEST_F(WindowCellsTest, BlankedDisplayShowsBlankCellsWithNoAttribute)
{
    set_text_cell(*display, 0, 'A', white);
    display->text_gdc.display_on = false;
    EXPECT_EQ(read(0, 0), (WindowCell{U' ', 0, WindowHalf::single}));
    display->text_gdc.display_on = true;
    EXPECT_EQ(read(0, 0), (WindowCell{U'A', white, WindowHalf::single}));
}

}
