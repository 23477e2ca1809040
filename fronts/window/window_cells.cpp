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

void read_window_screen(const DisplayState& display, CellCache& cache, WindowGrid& grid)
{
    int origin = display.text_gdc.start_address / 2;
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            WindowCell& cell = grid.cells[row][column];
            if (!display.text_gdc.display_on) {
                cell = WindowCell{};
                continue;
            }
            int index = origin + row * text_columns + column;
            std::uint16_t code = text_cell_code(display, index);
            std::uint16_t previous = column > 0 ? text_cell_code(display, index - 1) : 0;
            CellCache::Entry& entry = cache.entries[row][column];
            if (!entry.known || entry.code != code || entry.previous_code != previous) {
                ScreenCell view;
                describe_cell(code, previous, view);
                entry.half = half_of(view.half);
                if (view.half == CellHalf::right && view.text[0] == '\0') {
                    // A paired right half shows the right side of its left partner's character.
                    ScreenCell left;
                    describe_cell(previous, 0, left);
                    entry.character = first_code_point_of(left.text);
                } else {
                    if (view.half == CellHalf::right)
                        entry.half = WindowHalf::single;  // an orphaned right half is a blank
                    entry.character = first_code_point_of(view.text);
                }
                entry.code = code;
                entry.previous_code = previous;
                entry.known = true;
            }
            cell.character = entry.character;
            cell.half = entry.half;
            cell.attribute = text_cell_attribute(display, index);
        }
    }
}
