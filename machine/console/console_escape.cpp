#include "machine/console/console_escape.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/console/console_driver.h"
#include "machine/console/console_sequences.h"
#include "machine/system/machine.h"

namespace {

constexpr std::uint8_t position_offset = 0x20;  // ESC = row column bytes
constexpr std::uint8_t first_final_byte = 0x40;
constexpr std::uint8_t last_final_byte = 0x7E;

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
    erase_console_cells(machine, (console_rows - 1) * text_columns, console_rows * text_columns - 1);
}

void console_clear_screen(Machine& machine)
{
    erase_console_cells(machine, 0, console_rows * text_columns - 1);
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
            move_console_cursor(machine, static_cast<std::uint8_t>(escape.bytes[1]) - position_offset,
                                static_cast<std::uint8_t>(escape.bytes[2]) - position_offset);
            finish(escape);
        }
        return true;
    }
    if (byte >= first_final_byte && byte <= last_final_byte) {
        ControlParameters parameters = parse_control_parameters(escape.bytes + 1, escape.length - 1);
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
