#include "fronts/terminal/terminal_machine.h"

#include <cstring>

#include "machine/core/machine.h"
#include "machine/display/screen_view.h"
#include "machine/input/input.h"

void feed_machine_key(Machine& machine, std::uint8_t code)
{
    keyboard_feed(machine, code);
}

void feed_machine_pointer(Machine& machine, InputKind kind, TerminalButton button, int x, int y)
{
    PointerAction action = kind == InputKind::pointer_press     ? PointerAction::press
                           : kind == InputKind::pointer_release ? PointerAction::release
                                                                : PointerAction::move;
    mouse_feed(machine, action, button == TerminalButton::right ? PointerButtonName::right : PointerButtonName::left,
               x, y);
}

namespace {

// The raw cells last read, so that only changed cells go through the character generator.
struct RawCell {
    std::uint16_t code = 0;
    std::uint16_t previous_code = 0;
    bool known = false;
};
RawCell raw_cells[screen_rows][screen_columns];
TerminalCell described[screen_rows][screen_columns];

TerminalHalf half_of(CellHalf half)
{
    return half == CellHalf::left ? TerminalHalf::left : half == CellHalf::right ? TerminalHalf::right : TerminalHalf::single;
}

}

void read_machine_screen(Machine& machine, TerminalGrid& grid)
{
    const DisplayState& display = machine.display;
    int origin = display.text_gdc.start_address / 2;
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            TerminalCell& cell = grid.cells[row][column];
            if (!display.text_gdc.display_on) {
                cell = TerminalCell{};
                cell.attribute = 0;
                continue;
            }
            int index = origin + row * screen_columns + column;
            std::uint16_t code = text_cell_code(display, index);
            std::uint16_t previous = column > 0 ? text_cell_code(display, index - 1) : 0;
            RawCell& raw = raw_cells[row][column];
            TerminalCell& known = described[row][column];
            if (!raw.known || raw.code != code || raw.previous_code != previous) {
                ScreenCell view;
                describe_cell(code, previous, view);
                known.half = half_of(view.half);
                known.character = first_code_point(view.text, static_cast<int>(std::strlen(view.text)));
                raw = {code, previous, true};
            }
            cell.character = known.character;
            cell.half = known.half;
            cell.attribute = text_cell_attribute(display, index);
        }
    }
}
