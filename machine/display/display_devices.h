// The display devices behind the ports and memory windows: text GDC, graphic GDC status, GRCG.
#pragma once
#include <cstdint>

#include "machine/base/clock.h"

struct Machine;
struct DisplayState;

void text_gdc_command(Machine& machine, std::uint8_t command);
// Port A0h: the retrace bit from the clock.
std::uint8_t graphic_gdc_status(Machine& machine);

// The retrace bit at machine time `time`, and the time of the next change of it.
bool retrace_at(MachineTime time);
MachineTime next_retrace_edge(MachineTime time);
// Length of one display frame in microseconds (56.42 frames a second).
double frame_length_us();

void grcg_write_mode(DisplayState& display, std::uint8_t mode);
void grcg_write_tile(DisplayState& display, std::uint8_t tile);
// A CPU byte write into graphic plane `plane` (0 blue .. 3 fourth) at `offset`, through the GRCG.
void graphic_vram_write(DisplayState& display, int plane, int offset, std::uint8_t value);
