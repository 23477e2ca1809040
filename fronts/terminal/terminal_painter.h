// Draws the machine's 80x25 screen into the curses screen, only the cells that changed.
#pragma once
#include "fronts/terminal/terminal_cells.h"

struct TerminalPainter {
    TerminalGrid shadow;        // what the terminal shows now
    bool shadow_valid = false;  // false: every cell is drawn again
    bool notice_shown = false;  // the terminal is too small and says so
    bool unicode = true;        // the locale can show box drawing and kanji
    int origin_column = 0;      // the terminal cell of the screen's first cell (terminal_placement.h)
    int origin_row = 0;
};

// Sets up colours; call once curses is running.
void prepare_painter(TerminalPainter& painter);
// The terminal size changed or was cleared: place the screen anew and draw everything next time.
void reset_painter(TerminalPainter& painter);
// Draws `grid` (or the size notice) and sends the changes to the terminal.
void paint_grid(TerminalPainter& painter, const TerminalGrid& grid);
// The machine cell under a terminal cell; false when it lies outside the 80x25 screen.
bool terminal_cell_to_screen(const TerminalPainter& painter, int column, int row, int& screen_column, int& screen_row);
