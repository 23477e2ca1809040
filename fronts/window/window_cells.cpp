#include "fronts/window/window_cells.h"

namespace {

WindowHalf half_of(CellHalf half)
{
    return half == CellHalf::left ? WindowHalf::left : half == CellHalf::right ? WindowHalf::right : WindowHalf::single;
}

}

char32_t first_code_point_of(const char* utf8)
{
    auto byte = [&](int index) { return static_cast<unsigned char>(utf8[index]); };
    unsigned char lead = byte(0);
    if (lead == 0)
        return U' ';
    if (lead < 0x80)
        return lead;
    int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0)
        return U' ';
    char32_t value = lead & (0x3F >> extra);
    for (int index = 1; index <= extra; ++index) {
        if ((byte(index) & 0xC0) != 0x80)
            return U' ';  // also stops at the terminator of a cut-off sequence
        value = (value << 6) | (byte(index) & 0x3F);
    }
    return value;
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
                cell.character = first_code_point_of(view.cells[row][column - 1].text);
            } else {
                if (shown.half == CellHalf::right)
                    cell.half = WindowHalf::single;  // an orphaned right half is a blank
                cell.character = first_code_point_of(shown.text);
            }
        }
    }
}
