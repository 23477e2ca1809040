#include "fronts/terminal/terminal_placement.h"

#include "fronts/terminal/terminal_attributes.h"

namespace {

constexpr char32_t ideographic_space = U'　';

// The span [first, last] of drawn cells along one direction; first > last when nothing is drawn.
struct Span {
    int first;
    int last;
};

// The origin along one direction: centred, moved as little as needed to keep `drawn` inside.
int place_axis(int terminal_size, int screen_size, Span drawn, bool& fits)
{
    int centred = (terminal_size - screen_size) / 2;
    if (terminal_size >= screen_size || drawn.first > drawn.last)
        return centred;
    if (drawn.last - drawn.first + 1 > terminal_size) {
        fits = false;
        return 0;
    }
    // Screen cell `first` must land at terminal cell 0 or later, `last` before terminal_size.
    int lowest = -drawn.first;
    int highest = terminal_size - 1 - drawn.last;
    return centred < lowest ? lowest : (centred > highest ? highest : centred);
}

}

bool cell_is_blank(const TerminalCell& cell)
{
    CellStyle style = style_of_attribute(cell.attribute);
    if (style.hidden)
        return true;
    if (style.reverse || style.underline)
        return false;
    if (cell.half == TerminalHalf::right)
        return true;  // its character belongs to the left half
    return cell.character == U' ' || cell.character == U'\0' || cell.character == ideographic_space;
}

ScreenPlacement place_screen(const TerminalGrid& grid, int terminal_columns, int terminal_rows)
{
    Span rows = {screen_rows, -1};
    Span columns = {screen_columns, -1};
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_columns; ++column) {
            const TerminalCell& cell = grid.cells[row][column];
            if (cell_is_blank(cell))
                continue;
            // A full-width character takes its right half along.
            int right = cell.half == TerminalHalf::left && column + 1 < screen_columns ? column + 1 : column;
            rows = {row < rows.first ? row : rows.first, row > rows.last ? row : rows.last};
            columns = {column < columns.first ? column : columns.first, right > columns.last ? right : columns.last};
        }
    ScreenPlacement placement;
    placement.origin_column = place_axis(terminal_columns, screen_columns, columns, placement.fits);
    placement.origin_row = place_axis(terminal_rows, screen_rows, rows, placement.fits);
    placement.needed_columns = columns.first > columns.last ? 0 : columns.last - columns.first + 1;
    placement.needed_rows = rows.first > rows.last ? 0 : rows.last - rows.first + 1;
    return placement;
}
