// Where the 80x25 screen sits in a terminal of any size: centred when the terminal is larger;
// in a smaller one cut only where the screen shows nothing (the panel leaves rows blank).
#pragma once
#include "fronts/terminal/terminal_cells.h"

// The terminal cell of the screen's first cell (negative where leading blanks are cut), and
// whether everything drawn is inside the terminal.
struct ScreenPlacement {
    int origin_column = 0;
    int origin_row = 0;
    bool fits = true;
    // The smallest terminal that shows everything drawn now.
    int needed_columns = 0;
    int needed_rows = 0;
};

// Whether the cell shows nothing at all: a blank (or a secret cell) with no reverse or underline.
bool cell_is_blank(const TerminalCell& cell);
ScreenPlacement place_screen(const TerminalGrid& grid, int terminal_columns, int terminal_rows);
