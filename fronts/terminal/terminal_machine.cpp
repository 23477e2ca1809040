#include "fronts/terminal/terminal_machine.h"

#include "machine/core/machine.h"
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

#include "machine/display/display_state.h"

void read_machine_screen(Machine& machine, TerminalGrid& grid)
{
    const DisplayState& display = machine.display;
    int first_cell = display.text_gdc.start_address / 2;
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_columns; ++column) {
            TerminalCell& cell = grid.cells[row][column];
            int index = (first_cell + row * screen_columns + column) % text_vram_cells;
            std::uint16_t code = text_cell_code(display, index);
            cell.attribute = text_cell_attribute(display, index);
            cell.half = CellHalf::single;
            cell.character = (code & 0xFF00) == 0 && code >= 0x20 && code < 0x7F ? code : U' ';
            if (!display.text_gdc.display_on) {
                cell.character = U' ';
                cell.attribute = 0;
            }
        }
}
