// The DOS console driver: cursor, escape-sequence parser and the state of the host streams.
#pragma once
#include <cstdint>
#include <string>

#include "machine/display/display_state.h"

inline constexpr int console_rows = 25;
inline constexpr int escape_sequence_capacity = 32;

struct EscapeParser {
    bool active = false;  // an ESC was seen and its sequence is not complete yet
    char bytes[escape_sequence_capacity] = {};
    int length = 0;  // bytes after the ESC
};

struct ConsoleState {
    int cursor_row = 0;
    int cursor_column = 0;
    int saved_row = 0;
    int saved_column = 0;
    bool cursor_shown = true;
    bool function_key_line = true;
    bool full_screen = false;  // from ESC[>1h to ESC[>1l: output goes into text VRAM
    std::uint8_t attribute = power_on_attribute;
    EscapeParser escape;
    std::uint8_t pending_lead = 0;  // Shift-JIS lead byte waiting for its second byte (text VRAM path)
    std::string host_carry[3];      // per host fd: bytes of an incomplete character
    std::string pending_log;        // direct-console text not logged yet
};
