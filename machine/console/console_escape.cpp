#include "machine/console/console_escape.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/console/console_driver.h"
#include "machine/system/front.h"
#include "machine/system/machine.h"

namespace {

constexpr int function_key_line_mode = 1;
constexpr int cursor_mode = 5;
constexpr std::uint8_t position_offset = 0x20;  // ESC = row column bytes
constexpr std::uint8_t first_final_byte = 0x40;
constexpr std::uint8_t last_final_byte = 0x7E;

// Colour numbers of the colour sequences (30..37), as attribute colour bits.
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

struct Parameters {
    int values[8] = {};
    bool given[8] = {};
    int count = 0;
    bool private_marker = false;  // the '>' after '['
};

Parameters parse_parameters(const char* text, int length)
{
    Parameters parameters;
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

int parameter_or(const Parameters& parameters, int index, int fallback)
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

void erase_cells(Machine& machine, int first, int last)
{
    for (int cell = first; cell <= last; ++cell)
        set_text_cell(machine.display, cell, blank_character, power_on_attribute);
}

void move_cursor(Machine& machine, int row, int column)
{
    machine.console.cursor_row = std::clamp(row, 0, console_rows - 1);
    machine.console.cursor_column = std::clamp(column, 0, text_columns - 1);
}

void select_graphic_rendition(Machine& machine, const Parameters& parameters)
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

void run_control_sequence(Machine& machine, char final_byte, const Parameters& parameters)
{
    ConsoleState& console = machine.console;
    int cursor_cell = console.cursor_row * text_columns + std::min(console.cursor_column, text_columns - 1);
    int last_cell = console_rows * text_columns - 1;
    switch (final_byte) {
    case 'h':
    case 'l': {
        bool set = final_byte == 'h';
        if (!parameters.private_marker)
            break;
        if (parameters.values[0] == function_key_line_mode) {
            console.function_key_line = !set;
            set_full_screen(machine, set);
        } else if (parameters.values[0] == cursor_mode) {
            console.cursor_shown = !set;
        }
        break;
    }
    case 'H':
    case 'f':
        move_cursor(machine, parameter_or(parameters, 0, 1) - 1, parameter_or(parameters, 1, 1) - 1);
        break;
    case 'J':
        if (parameters.values[0] == 2) {
            console_clear_screen(machine);
        } else if (parameters.values[0] == 1) {
            erase_cells(machine, 0, cursor_cell);
        } else {
            erase_cells(machine, cursor_cell, last_cell);
        }
        break;
    case 'K': {
        int row_start = console.cursor_row * text_columns;
        if (parameters.values[0] == 2)
            erase_cells(machine, row_start, row_start + text_columns - 1);
        else if (parameters.values[0] == 1)
            erase_cells(machine, row_start, cursor_cell);
        else
            erase_cells(machine, cursor_cell, row_start + text_columns - 1);
        break;
    }
    case 'A':
        move_cursor(machine, console.cursor_row - parameter_or(parameters, 0, 1), console.cursor_column);
        break;
    case 'B':
        move_cursor(machine, console.cursor_row + parameter_or(parameters, 0, 1), console.cursor_column);
        break;
    case 'C':
        move_cursor(machine, console.cursor_row, console.cursor_column + parameter_or(parameters, 0, 1));
        break;
    case 'D':
        move_cursor(machine, console.cursor_row, console.cursor_column - parameter_or(parameters, 0, 1));
        break;
    case 'm':
        select_graphic_rendition(machine, parameters);
        break;
    case 's':
        console.saved_row = console.cursor_row;
        console.saved_column = console.cursor_column;
        break;
    case 'u':
        move_cursor(machine, console.saved_row, console.saved_column);
        break;
    default:
        break;  // sequences the programs do not use change nothing
    }
}

void finish(EscapeParser& escape)
{
    escape.active = false;
    escape.length = 0;
}

}

void console_new_line(Machine& machine)
{
    ConsoleState& console = machine.console;
    console.cursor_column = 0;
    if (console.cursor_row < console_rows - 1) {
        ++console.cursor_row;
        return;
    }
    TextVram& text = machine.display.text;
    constexpr int row_bytes = text_columns * 2;
    std::memmove(text.codes, text.codes + row_bytes, (console_rows - 1) * row_bytes);
    std::memmove(text.attributes, text.attributes + row_bytes, (console_rows - 1) * row_bytes);
    erase_cells(machine, (console_rows - 1) * text_columns, console_rows * text_columns - 1);
}

void console_clear_screen(Machine& machine)
{
    erase_cells(machine, 0, console_rows * text_columns - 1);
    machine.console.cursor_row = 0;
    machine.console.cursor_column = 0;
}

bool console_escape_byte(Machine& machine, std::uint8_t byte)
{
    EscapeParser& escape = machine.console.escape;
    if (byte < first_printable && !(escape.length > 0 && escape.bytes[0] == '=')) {
        finish(escape);  // a control code ends an unfinished sequence and then acts as itself
        return false;
    }
    if (escape.length == 0) {
        if (byte == '[' || byte == '=') {
            escape.bytes[escape.length++] = static_cast<char>(byte);
            return true;
        }
        if (byte == '*')
            console_clear_screen(machine);
        finish(escape);  // other two-byte sequences change nothing here
        return true;
    }
    if (escape.bytes[0] == '=') {
        // ESC = row column, each offset by position_offset.
        escape.bytes[escape.length++] = static_cast<char>(byte);
        if (escape.length == 3) {
            move_cursor(machine, static_cast<std::uint8_t>(escape.bytes[1]) - position_offset,
                        static_cast<std::uint8_t>(escape.bytes[2]) - position_offset);
            finish(escape);
        }
        return true;
    }
    if (byte >= first_final_byte && byte <= last_final_byte) {
        Parameters parameters = parse_parameters(escape.bytes + 1, escape.length - 1);
        finish(escape);
        run_control_sequence(machine, static_cast<char>(byte), parameters);
        return true;
    }
    if (escape.length == escape_sequence_capacity) {
        finish(escape);  // too long to be a sequence: dropped
        return true;
    }
    escape.bytes[escape.length++] = static_cast<char>(byte);
    return true;
}
