// The control sequences of the console (ESC [ ... final byte), by a table of their final bytes.
#pragma once

struct Machine;

struct ControlParameters {
    int values[8] = {};
    bool given[8] = {};
    int count = 0;
    bool private_marker = false;  // the '>' after '['
};

// The parameters between "ESC [" and the final byte.
ControlParameters parse_control_parameters(const char* text, int length);
// Runs the sequence with `final_byte`; one the console does not know changes nothing.
void run_control_sequence(Machine& machine, char final_byte, const ControlParameters& parameters);

// Blank cells first..last of text VRAM in the power-on attribute.
void erase_console_cells(Machine& machine, int first, int last);
// The cursor to (row, column), kept inside the console area.
void move_console_cursor(Machine& machine, int row, int column);
