#include "machine/console/console_driver.h"

#include <cstring>

#include "machine/console/console_escape.h"
#include "machine/display/character_set.h"
#include "machine/system/machine.h"

namespace {

constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;
constexpr std::uint8_t backspace = 0x08;
constexpr std::uint8_t tab = 0x09;
constexpr std::uint8_t bell = 0x07;
constexpr int tab_width = 8;

void put_cell(Machine& machine, std::uint16_t code)
{
    ConsoleState& console = machine.console;
    if (console.cursor_column >= text_columns)
        console_new_line(machine);
    set_text_cell(machine.display, console.cursor_row * text_columns + console.cursor_column, code, console.attribute);
    ++console.cursor_column;
}

void put_double_byte(Machine& machine, std::uint8_t lead, std::uint8_t trail)
{
    ConsoleState& console = machine.console;
    if (console.cursor_column >= text_columns - 1)
        console_new_line(machine);
    JisPair jis = jis_from_shift_jis(lead, trail);
    put_cell(machine, left_cell_word(jis));
    put_cell(machine, right_cell_word(jis));
}

void control_in_vram(Machine& machine, std::uint8_t byte)
{
    ConsoleState& console = machine.console;
    switch (byte) {
    case carriage_return:
        console.cursor_column = 0;
        break;
    case line_feed:
        console_new_line(machine);
        break;
    case backspace:
        if (console.cursor_column > 0)
            --console.cursor_column;
        break;
    case tab:
        console.cursor_column = (console.cursor_column / tab_width + 1) * tab_width;
        if (console.cursor_column > text_columns)
            console.cursor_column = text_columns;
        break;
    default:
        break;  // bell and the other control codes show nothing
    }
}

void text_to_vram(Machine& machine, std::uint8_t byte)
{
    ConsoleState& console = machine.console;
    if (console.pending_lead) {
        std::uint8_t lead = console.pending_lead;
        console.pending_lead = 0;
        if (byte >= lowest_trail_byte && byte != delete_character) {
            put_double_byte(machine, lead, byte);
            return;
        }
        put_cell(machine, lead);
    }
    if (is_shift_jis_lead(byte)) {
        console.pending_lead = byte;
        return;
    }
    if (byte < first_printable || byte == delete_character)
        control_in_vram(machine, byte);
    else
        put_cell(machine, byte);
}

bool passes_to_host(std::uint8_t byte)
{
    return byte >= first_printable || byte == carriage_return || byte == line_feed || byte == tab ||
           byte == backspace || byte == bell;
}

}

void reset_console(ConsoleState& console)
{
    console = ConsoleState{};
}

void console_output(Machine& machine, int fd, std::string_view bytes)
{
    ConsoleState& console = machine.console;
    std::string host_text;
    auto flush_host = [&] {
        if (!host_text.empty())
            host_stream_write(machine, fd, host_text);
        host_text.clear();
    };
    for (char character : bytes) {
        auto byte = static_cast<std::uint8_t>(character);
        if (console.escape.active && console_escape_byte(machine, byte))
            continue;
        // A double-byte character's second byte is never that low, so an ESC always starts a sequence.
        if (byte == escape_character) {
            if (console.pending_lead && console.full_screen)
                put_cell(machine, console.pending_lead);
            console.pending_lead = 0;
            flush_host();
            console.escape.active = true;
            console.escape.length = 0;
            continue;
        }
        if (console.full_screen)
            text_to_vram(machine, byte);
        else if (passes_to_host(byte))
            host_text += character;
    }
    flush_host();
}
