#include "machine/console/console_sequences.h"

#include <algorithm>

#include "machine/console/console_driver.h"
#include "machine/console/console_escape.h"
#include "machine/system/front.h"
#include "machine/system/machine.h"

namespace {

constexpr int function_key_line_mode = 1;
constexpr int cursor_mode = 5;

// Colour numbers of the colour sequences (30..37), as attribute colour bits.
// clang-format off
constexpr std::uint8_t sequence_colours[8] = {
    0x00,
    attribute_red,
    attribute_green,
    attribute_red | attribute_green,
    attribute_blue,
    attribute_red | attribute_blue,
    attribute_green | attribute_blue,
    attribute_colour_mask,
};
// clang-format on

int parameter_or(const ControlParameters& parameters, int index, int fallback)
{
    return parameters.given[index] && parameters.values[index] != 0 ? parameters.values[index] : fallback;
}

void set_full_screen(Machine& machine, bool on)
{
    if (machine.console.full_screen == on)
        return;
    machine.console.full_screen = on;
    log_event(machine, "full-screen", on ? "on" : "off");
    if (machine.front)
        machine.front->set_full_screen(machine, on);
}

void select_graphic_rendition(Machine& machine, const ControlParameters& parameters)
{
    std::uint8_t& attribute = machine.console.attribute;
    for (int index = 0; index < parameters.count; ++index) {
        int value = parameters.values[index];
        if (value == 0)
            attribute = power_on_attribute;
        else if (value == 5)
            attribute |= attribute_blink;
        else if (value == 7)
            attribute |= attribute_reverse;
        else if (value == 4)
            attribute |= attribute_underline;
        else if (value == 8)
            attribute &= static_cast<std::uint8_t>(~attribute_shown);
        else if (value >= 30 && value <= 37)
            attribute = static_cast<std::uint8_t>((attribute & ~attribute_colour_mask) | sequence_colours[value - 30]);
        else if (value >= 40 && value <= 47)
            attribute = static_cast<std::uint8_t>((attribute & ~attribute_colour_mask) | sequence_colours[value - 40] |
                                                  attribute_reverse);
    }
}

int cursor_cell(const ConsoleState& console)
{
    return console.cursor_row * text_columns + std::min(console.cursor_column, text_columns - 1);
}

// ESC [ > 1 h / l: the function-key line off (full screen) or on; ESC [ > 5 h / l: the cursor.
void set_console_mode(Machine& machine, const ControlParameters& parameters, bool set)
{
    if (!parameters.private_marker)
        return;
    if (parameters.values[0] == function_key_line_mode) {
        machine.console.function_key_line = !set;
        set_full_screen(machine, set);
    } else if (parameters.values[0] == cursor_mode) {
        machine.console.cursor_shown = !set;
    }
}

void set_mode(Machine& machine, const ControlParameters& parameters)
{
    set_console_mode(machine, parameters, true);
}

void reset_mode(Machine& machine, const ControlParameters& parameters)
{
    set_console_mode(machine, parameters, false);
}

void cursor_position(Machine& machine, const ControlParameters& parameters)
{
    move_console_cursor(machine, parameter_or(parameters, 0, 1) - 1, parameter_or(parameters, 1, 1) - 1);
}

// 0: from the cursor to the end, 1: from the start to the cursor, 2: all of it.
void erase_in_display(Machine& machine, const ControlParameters& parameters)
{
    int cursor = cursor_cell(machine.console);
    if (parameters.values[0] == 2)
        console_clear_screen(machine);
    else if (parameters.values[0] == 1)
        erase_console_cells(machine, 0, cursor);
    else
        erase_console_cells(machine, cursor, console_rows * text_columns - 1);
}

void erase_in_line(Machine& machine, const ControlParameters& parameters)
{
    int cursor = cursor_cell(machine.console);
    int row_start = machine.console.cursor_row * text_columns;
    int row_end = row_start + text_columns - 1;
    if (parameters.values[0] == 2)
        erase_console_cells(machine, row_start, row_end);
    else if (parameters.values[0] == 1)
        erase_console_cells(machine, row_start, cursor);
    else
        erase_console_cells(machine, cursor, row_end);
}

void move_cursor_by(Machine& machine, const ControlParameters& parameters, int rows, int columns)
{
    int count = parameter_or(parameters, 0, 1);
    move_console_cursor(machine, machine.console.cursor_row + rows * count,
                        machine.console.cursor_column + columns * count);
}

void cursor_up(Machine& machine, const ControlParameters& parameters)
{
    move_cursor_by(machine, parameters, -1, 0);
}

void cursor_down(Machine& machine, const ControlParameters& parameters)
{
    move_cursor_by(machine, parameters, 1, 0);
}

void cursor_forward(Machine& machine, const ControlParameters& parameters)
{
    move_cursor_by(machine, parameters, 0, 1);
}

void cursor_back(Machine& machine, const ControlParameters& parameters)
{
    move_cursor_by(machine, parameters, 0, -1);
}

void save_cursor(Machine& machine, const ControlParameters&)
{
    machine.console.saved_row = machine.console.cursor_row;
    machine.console.saved_column = machine.console.cursor_column;
}

void restore_cursor(Machine& machine, const ControlParameters&)
{
    move_console_cursor(machine, machine.console.saved_row, machine.console.saved_column);
}

struct ControlSequence {
    char final_byte;
    void (*run)(Machine& machine, const ControlParameters& parameters);
};

// The sequences the console answers, by their final byte; the others change nothing.
// clang-format off
constexpr ControlSequence control_sequences[] = {
    {'h', set_mode},
    {'l', reset_mode},
    {'H', cursor_position},
    {'f', cursor_position},
    {'J', erase_in_display},
    {'K', erase_in_line},
    {'A', cursor_up},
    {'B', cursor_down},
    {'C', cursor_forward},
    {'D', cursor_back},
    {'m', select_graphic_rendition},
    {'s', save_cursor},
    {'u', restore_cursor},
};
// clang-format on

}

void run_control_sequence(Machine& machine, char final_byte, const ControlParameters& parameters)
{
    for (const ControlSequence& sequence : control_sequences)
        if (sequence.final_byte == final_byte) {
            sequence.run(machine, parameters);
            return;
        }
}

ControlParameters parse_control_parameters(const char* text, int length)
{
    ControlParameters parameters;
    int index = 0;
    if (length > 0 && text[0] == '>') {
        parameters.private_marker = true;
        ++index;
    } else if (length > 0 && text[0] == '?') {
        ++index;  // a terminal's private mode, not one of this console's
    }
    int slot = 0;
    for (; index < length && slot < 8; ++index) {
        char c = text[index];
        if (c >= '0' && c <= '9') {
            parameters.values[slot] = std::min(parameters.values[slot] * 10 + (c - '0'), 9999);
            parameters.given[slot] = true;
        } else if (c == ';') {
            ++slot;
        }
    }
    parameters.count = slot + 1;
    return parameters;
}

void erase_console_cells(Machine& machine, int first, int last)
{
    for (int cell = first; cell <= last; ++cell)
        set_text_cell(machine.display, cell, blank_character, power_on_attribute);
}

void move_console_cursor(Machine& machine, int row, int column)
{
    machine.console.cursor_row = std::clamp(row, 0, console_rows - 1);
    machine.console.cursor_column = std::clamp(column, 0, text_columns - 1);
}
