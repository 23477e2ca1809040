#include "fronts/terminal/terminal_machine.h"

#include <cstring>

#include "machine/display/screen_view.h"
#include "machine/input/input.h"
#include "machine/input/user_requests.h"
#include "machine/system/machine.h"

namespace {

TerminalHalf half_of(CellHalf half)
{
    return half == CellHalf::left ? TerminalHalf::left : half == CellHalf::right ? TerminalHalf::right : TerminalHalf::single;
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
    return user_pointer_event(machine, action,
                              button == TerminalButton::right ? PointerButtonName::right : PointerButtonName::left, x, y);
}

bool read_machine_screen(Machine& machine, ScreenReader& reader)
{
    const DisplayState& display = machine.display;
    if (!display_changed(reader.last_display, display))
        return false;
    int origin = display.text_gdc.start_address / 2;
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            TerminalCell& cell = reader.grid.cells[row][column];
            RawCell& raw = reader.raw[row][column];
            if (!display.text_gdc.display_on) {
                cell = TerminalCell{};
                cell.attribute = 0;  // not shown
                raw.known = false;
                continue;
            }
            int index = origin + row * screen_columns + column;
            std::uint16_t code = text_cell_code(display, index);
            std::uint16_t previous = column > 0 ? text_cell_code(display, index - 1) : 0;
            if (!raw.known || raw.code != code || raw.previous_code != previous) {
                ScreenCell view;
                describe_cell(code, previous, view);
                cell.half = half_of(view.half);
                cell.character = first_code_point(view.text, static_cast<int>(std::strlen(view.text)));
                raw = {code, previous, true};
            }
            cell.attribute = text_cell_attribute(display, index);
        }
    }
    return true;
}
