// The escape sequences of the console driver and the cursor movements they share with the text path.
#pragma once
#include <cstdint>

struct Machine;

// Feeds one byte of a sequence begun by ESC; runs the sequence when it is complete.
// False when the byte ended the sequence unfinished and must be handled as ordinary output.
bool console_escape_byte(Machine& machine, std::uint8_t byte);
// Cursor to the start of the next row, scrolling the console area up at the bottom.
void console_new_line(Machine& machine);
void console_clear_screen(Machine& machine);
