// Turns the bytes a terminal sends into PC-9801 console key codes and pointer events.
#pragma once
#include <cstdint>
#include <vector>

#include "machine/base/pc98.h"

// A lone ESC becomes the Esc key once this long has passed without a following byte.
inline constexpr std::int64_t escape_delay_us = 25'000;

enum class InputKind : std::uint8_t { key, pointer_press, pointer_release, pointer_move };
enum class TerminalButton : std::uint8_t { left, right };

struct TerminalInput {
    InputKind kind = InputKind::key;
    std::uint8_t code = 0;  // key: the console code
    TerminalButton button = TerminalButton::left;
    int column = 0;  // pointer: 0-based terminal cell
    int row = 0;
};

struct InputDecoder {
    unsigned char pending[64] = {};
    int pending_length = 0;
    std::int64_t pending_since_us = 0;  // host monotonic time of the last byte added
};

// Decodes `bytes` that arrived at `now_us`; complete keys and reports are appended to `out`.
void decode_terminal_bytes(InputDecoder& decoder, const unsigned char* bytes, int length, std::int64_t now_us,
                           std::vector<TerminalInput>& out);
// An escape sequence left incomplete for escape_delay_us is settled: a lone ESC is the Esc key,
// a cut-off report is dropped.
void settle_stale_escape(InputDecoder& decoder, std::int64_t now_us, std::vector<TerminalInput>& out);
// When settle_stale_escape has something to do, or -1 when nothing waits.
std::int64_t escape_settle_time(const InputDecoder& decoder);
