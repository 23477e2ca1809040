#include "fronts/terminal/terminal_machine.h"

#include "machine/display/screen_view.h"
#include "machine/input/input.h"
#include "machine/input/user_requests.h"
#include "machine/system/machine.h"

namespace {

TerminalHalf half_of(CellHalf half)
{
    return half == CellHalf::left    ? TerminalHalf::left
           : half == CellHalf::right ? TerminalHalf::right
                                     : TerminalHalf::single;
}

}

void feed_machine_key(Machine& machine, std::uint8_t code)
{
    keyboard_feed(machine, code);
}

bool feed_machine_pointer(Machine& machine, InputKind kind, TerminalButton button, int x, int y)
{
    PointerAction action = kind == InputKind::pointer_press     ? PointerAction::press
                           : kind == InputKind::pointer_release ? PointerAction::release
                                                                : PointerAction::move;
    return user_pointer_event(
        machine, action, button == TerminalButton::right ? PointerButtonName::right : PointerButtonName::left, x, y);
}

bool read_machine_screen(Machine& machine, ScreenReader& reader)
{
    if (!display_changed(reader.last_display, machine.display))
        return false;
    build_screen_view(machine.display, reader.view);
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            const ScreenCell& shown = reader.view.cells[row][column];
            TerminalCell& cell = reader.grid.cells[row][column];
            cell.half = half_of(shown.half);
            cell.character = first_code_point(shown.text);
            cell.attribute = shown.attribute;
        }
    }
    return true;
}
