#include "fronts/window/window_cells.h"

namespace {

WindowHalf half_of(CellHalf half)
{
    return half == CellHalf::left ? WindowHalf::left : half == CellHalf::right ? WindowHalf::right : WindowHalf::single;
}

}

void read_window_screen(const DisplayState& display, ScreenView& view, WindowGrid& grid)
{
    build_screen_view(display, view);
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            const ScreenCell& shown = view.cells[row][column];
            WindowCell& cell = grid.cells[row][column];
            cell.attribute = shown.attribute;
            cell.half = half_of(shown.half);
            if (shown.half == CellHalf::right && shown.text[0] == '\0' && column > 0) {
                // A paired right half shows the right side of its left partner's character.
                cell.character = first_code_point(view.cells[row][column - 1].text);
            } else {
                if (shown.half == CellHalf::right)
                    cell.half = WindowHalf::single;  // an orphaned right half is a blank
                cell.character = first_code_point(shown.text);
            }
        }
    }
}
