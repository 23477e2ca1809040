// The few things the terminal front needs from the machine: its screen, and where input goes.
#pragma once
#include <cstdint>

#include "fronts/terminal/terminal_cells.h"
#include "fronts/terminal/terminal_input.h"
#include "machine/display/display_state.h"
#include "machine/display/screen_view.h"

struct Machine;

// The visible screen through the machine's screen view, as terminal cells.
struct ScreenReader {
    TerminalGrid grid;         // the cells as last read
    ScreenView view;           // the machine's view they come from
    DisplayCopy last_display;  // when all of it is the same, nothing is read
};

// Brings `reader.grid` to the visible 80x25 cells (blank while the display is off).
// False when nothing on the display changed since the last call.
bool read_machine_screen(Machine& machine, ScreenReader& reader);
// A key in PC-9801 console code.
void feed_machine_key(Machine& machine, std::uint8_t code);
// A pointer press, release or move at a pixel of the 640x400 screen; false for a release the
// machine holds back until its press has been seen (the front offers it again).
bool feed_machine_pointer(Machine& machine, InputKind kind, TerminalButton button, int x, int y);
