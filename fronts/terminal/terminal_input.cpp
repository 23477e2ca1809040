#include "fronts/terminal/terminal_input.h"

#include <cstring>

namespace {

constexpr unsigned char escape_byte = 0x1B;
constexpr unsigned char delete_byte = 0x7F;
constexpr unsigned char line_feed_byte = 0x0A;

// SGR (1006) and X10 button numbers.
constexpr int button_number_mask = 0x03;
constexpr int button_motion_flag = 0x20;
constexpr int button_wheel_flag = 0x40;
constexpr int x10_release_number = 3;
constexpr int x10_coordinate_bias = 33;

enum class Parse { complete, incomplete };

TerminalInput key(std::uint8_t code)
{
    TerminalInput input;
    input.code = code;
    return input;
}

void add_plain_byte(unsigned char byte, std::vector<TerminalInput>& out)
{
    if (byte == '\r' || byte == line_feed_byte)
        out.push_back(key(key_return));
    else if (byte == delete_byte || byte == key_backspace)
        out.push_back(key(key_backspace));
    else if (byte >= 0x01 && byte < 0x80)
        out.push_back(key(byte));
    // NUL and bytes of characters outside ASCII have no console code here.
}

// The console code of a cursor key by the final byte of its CSI or SS3 sequence; 0 for others.
std::uint8_t cursor_key_code(unsigned char final_byte)
{
    switch (final_byte) {
    case 'A':
        return key_cursor_up;
    case 'B':
        return key_cursor_down;
    case 'C':
        return key_cursor_right;
    case 'D':
        return key_cursor_left;
    default:
        return 0;
    }
}

void add_pointer(int button_number, bool released, int column, int row, std::vector<TerminalInput>& out)
{
    if (button_number & button_wheel_flag)
        return;
    int button = button_number & button_number_mask;
    TerminalInput input;
    input.column = column;
    input.row = row;
    if (button_number & button_motion_flag) {
        input.kind = InputKind::pointer_move;
        out.push_back(input);
        return;
    }
    if (button == 1)
        return;  // the middle button has no meaning on the machine's mouse
    input.kind = released ? InputKind::pointer_release : InputKind::pointer_press;
    input.button = button == 2 ? TerminalButton::right : TerminalButton::left;
    out.push_back(input);
}

// "ESC [ < b ; x ; y M" (press) or "... m" (release), starting at `bytes`.
Parse parse_sgr_mouse(const unsigned char* bytes, int length, int& used, std::vector<TerminalInput>& out)
{
    int numbers[3] = {0, 0, 0};
    int which = 0;
    for (int index = 3; index < length; ++index) {
        unsigned char byte = bytes[index];
        if (byte >= '0' && byte <= '9') {
            if (numbers[which] < 100000)
                numbers[which] = numbers[which] * 10 + (byte - '0');
        } else if (byte == ';' && which < 2) {
            ++which;
        } else {
            used = index + 1;
            if ((byte == 'M' || byte == 'm') && which == 2)
                add_pointer(numbers[0], byte == 'm', numbers[1] - 1, numbers[2] - 1, out);
            return Parse::complete;
        }
    }
    return Parse::incomplete;
}

// Any other CSI sequence: parameters, intermediates, one final byte.
Parse parse_csi(const unsigned char* bytes, int length, int& used, std::vector<TerminalInput>& out)
{
    for (int index = 2; index < length; ++index) {
        unsigned char byte = bytes[index];
        if (byte >= 0x20 && byte <= 0x3F)
            continue;
        used = index + 1;
        if (std::uint8_t code = cursor_key_code(byte))
            out.push_back(key(code));
        return Parse::complete;
    }
    return Parse::incomplete;
}

// One escape sequence at the start of `bytes` (bytes[0] is ESC).
Parse parse_escape(const unsigned char* bytes, int length, int& used, std::vector<TerminalInput>& out)
{
    if (length < 2)
        return Parse::incomplete;
    unsigned char second = bytes[1];
    if (second == '[') {
        if (length < 3)
            return Parse::incomplete;
        if (bytes[2] == '<')
            return parse_sgr_mouse(bytes, length, used, out);
        if (bytes[2] == 'M') {
            if (length < 6)
                return Parse::incomplete;
            int button_number = bytes[3] - 32;
            bool released = (button_number & button_number_mask) == x10_release_number;
            add_pointer(released ? 0 : button_number, released, bytes[4] - x10_coordinate_bias,
                        bytes[5] - x10_coordinate_bias, out);
            used = 6;
            return Parse::complete;
        }
        return parse_csi(bytes, length, used, out);
    }
    if (second == 'O') {
        if (length < 3)
            return Parse::incomplete;
        if (std::uint8_t code = cursor_key_code(bytes[2]))
            out.push_back(key(code));
        else if (bytes[2] == 'M')
            out.push_back(key(key_return));  // Enter of the numeric keypad
        used = 3;
        return Parse::complete;
    }
    // ESC before anything else (a second ESC, Alt with a key): the Esc key, and the rest on its own.
    out.push_back(key(key_escape));
    used = 1;
    return Parse::complete;
}

}

void decode_terminal_bytes(InputDecoder& decoder, const unsigned char* bytes, int length, std::int64_t now_us,
                           std::vector<TerminalInput>& out)
{
    for (int index = 0; index < length; ++index) {
        if (decoder.pending_length == 0 && bytes[index] != escape_byte) {
            add_plain_byte(bytes[index], out);
            continue;
        }
        if (decoder.pending_length == static_cast<int>(sizeof decoder.pending))
            decoder.pending_length = 0;  // no sequence we know is this long: drop it
        decoder.pending[decoder.pending_length++] = bytes[index];
        decoder.pending_since_us = now_us;
        // Take every complete sequence off the front of what waits.
        while (decoder.pending_length > 0) {
            if (decoder.pending[0] != escape_byte) {
                add_plain_byte(decoder.pending[0], out);
                std::memmove(decoder.pending, decoder.pending + 1, --decoder.pending_length);
                continue;
            }
            int used = 0;
            if (parse_escape(decoder.pending, decoder.pending_length, used, out) == Parse::incomplete)
                break;
            decoder.pending_length -= used;
            std::memmove(decoder.pending, decoder.pending + used, decoder.pending_length);
        }
    }
}

void settle_stale_escape(InputDecoder& decoder, std::int64_t now_us, std::vector<TerminalInput>& out)
{
    if (decoder.pending_length == 0 || now_us - decoder.pending_since_us < escape_delay_us)
        return;
    if (decoder.pending_length == 1)
        out.push_back(key(key_escape));
    decoder.pending_length = 0;
}

std::int64_t escape_settle_time(const InputDecoder& decoder)
{
    return decoder.pending_length == 0 ? -1 : decoder.pending_since_us + escape_delay_us;
}
