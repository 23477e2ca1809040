// Console and clock services of DOS int 21h, and the way program output reaches the screen.
#pragma once
#include <string_view>

#include "machine/base/registers.h"

struct Machine;

void dos_read_key_with_echo(Machine& machine, const DosRegs& in, DosRegs& out);  // 01h
void dos_direct_console_io(Machine& machine, const DosRegs& in, DosRegs& out);   // 06h
void dos_get_time(Machine& machine, const DosRegs& in, DosRegs& out);            // 2Ch

// Shift-JIS output of the program (fd 1 / 2) or of a program it started: into text VRAM at the
// console cursor while the console is full screen, else to the host stream in the locale's charset.
void console_write_program_output(Machine& machine, int fd, std::string_view sjis);

// Writes the direct-console text gathered since the last "console" event to the event log.
void console_flush_event_log(Machine& machine);
