// Where the 80x25 screen lands in terminals larger and smaller than it, and what counts as drawn.
#include <gtest/gtest.h>

#include "fronts/terminal/terminal_placement.h"
#include "machine/display/display_state.h"

namespace {

constexpr std::uint8_t white = 0xE1;

// The panel's extent: rows 2..20 and columns 4..75 hold something, the rest is blank.
constexpr int panel_first_row = 2, panel_last_row = 20;
constexpr int panel_first_column = 4, panel_last_column = 75;

TerminalGrid blank_grid()
{
    TerminalGrid grid;
    for (auto& row : grid.cells)
        for (TerminalCell& cell : row)
            cell = {U' ', white, TerminalHalf::single};
    return grid;
}

TerminalGrid panel_grid()
{
    TerminalGrid grid = blank_grid();
    for (int row = panel_first_row; row <= panel_last_row; ++row) {
        grid.cells[row][panel_first_column].character = U'│';
        grid.cells[row][panel_last_column].character = U'│';
    }
    return grid;
}

TEST(TerminalPlacement, BlankCells)
{
    struct Case {
        TerminalCell cell;
        bool blank;
    };
    // clang-format off
    const Case cases[] = {
        {{U' ', white, TerminalHalf::single}, true},
        {{U'\0', white, TerminalHalf::single}, true},
        {{U'　', white, TerminalHalf::left}, true},
        {{U'A', white, TerminalHalf::right}, true},  // a right half is seen through its left half
        {{U'A', white, TerminalHalf::single}, false},
        {{U'A', white & ~attribute_shown, TerminalHalf::single}, true},  // secret
        {{U' ', white | attribute_reverse, TerminalHalf::single}, false},
        {{U' ', white | attribute_underline, TerminalHalf::single}, false},
        {{U' ', white | attribute_blink, TerminalHalf::single}, true},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(cell_is_blank(c.cell), c.blank)
            << static_cast<std::uint32_t>(c.cell.character) << " attribute " << int(c.cell.attribute);
}

TEST(TerminalPlacement, PanelInTerminalsOfEverySize)
{
    struct Case {
        int columns, rows;
        bool fits;
        int origin_column, origin_row;
    };
    // clang-format off
    const Case cases[] = {
        {80, 25, true, 0, 0},
        {100, 30, true, 10, 2},    // centred in a larger terminal
        {80, 24, true, 0, 0},      // the last row is blank: cut there
        {80, 23, true, 0, -1},
        {80, 19, true, 0, -2},     // exactly the panel's rows
        {80, 18, false, 0, 0},
        {72, 19, true, -4, -2},    // exactly the panel
        {71, 25, false, 0, 0},
        {120, 20, true, 20, -2},
    };
    // clang-format on
    TerminalGrid grid = panel_grid();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        ScreenPlacement placement = place_screen(grid, c.columns, c.rows);
        EXPECT_EQ(placement.fits, c.fits);
        EXPECT_EQ(placement.needed_columns, panel_last_column - panel_first_column + 1);
        EXPECT_EQ(placement.needed_rows, panel_last_row - panel_first_row + 1);
        if (!c.fits)
            continue;
        EXPECT_EQ(placement.origin_column, c.origin_column);
        EXPECT_EQ(placement.origin_row, c.origin_row);
        // Everything drawn lands inside the terminal.
        EXPECT_GE(placement.origin_row + panel_first_row, 0);
        EXPECT_LT(placement.origin_row + panel_last_row, c.rows);
        EXPECT_GE(placement.origin_column + panel_first_column, 0);
        EXPECT_LT(placement.origin_column + panel_last_column, c.columns);
    }
}

TEST(TerminalPlacement, WhatIsDrawnDecides)
{
    // One character in the last row: at 80x24 the screen moves up a row, its blank first row cut instead.
    TerminalGrid grid = panel_grid();
    grid.cells[24][10].character = U'x';
    ScreenPlacement placement = place_screen(grid, 80, 24);
    EXPECT_TRUE(placement.fits);
    EXPECT_EQ(placement.origin_row, -1);
    // Drawn in the first and the last row, 25 rows are needed.
    grid.cells[0][10].character = U'x';
    EXPECT_FALSE(place_screen(grid, 80, 24).fits);
    // A full-width character takes its right half into the extent.
    TerminalGrid wide = blank_grid();
    wide.cells[5][0] = {U'あ', white, TerminalHalf::left};
    wide.cells[5][1] = {U' ', white, TerminalHalf::right};
    wide.cells[5][78] = {U'あ', white, TerminalHalf::left};
    wide.cells[5][79] = {U' ', white, TerminalHalf::right};
    EXPECT_EQ(place_screen(wide, 79, 25).needed_columns, 80);
    EXPECT_FALSE(place_screen(wide, 79, 25).fits);
    // Nothing drawn (a blanked display) fits any terminal.
    EXPECT_TRUE(place_screen(blank_grid(), 10, 3).fits);
}

}
