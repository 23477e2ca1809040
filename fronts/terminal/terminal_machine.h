// The few things the terminal front needs from the machine: its screen, and where input goes.
#pragma once
#include <cstdint>

#include "fronts/terminal/terminal_cells.h"
#include "fronts/terminal/terminal_input.h"

struct Machine;

// The visible 80x25 cells as the display shows them now (blank while the display is off).
void read_machine_screen(Machine& machine, TerminalGrid& grid);
// A key in PC-9801 console code.
void feed_machine_key(Machine& machine, std::uint8_t code);
// A pointer press, release or move at a pixel of the 640x400 screen.
void feed_machine_pointer(Machine& machine, InputKind kind, TerminalButton button, int x, int y);
