// The console driver proper: escape sequences, the cursor and text VRAM output.
#pragma once
#include <cstdint>
#include <string_view>

struct Machine;
struct ConsoleState;

inline constexpr std::uint8_t escape_character = 0x1B;
inline constexpr std::uint8_t first_printable = 0x20;
inline constexpr std::uint8_t delete_character = 0x7F;
inline constexpr std::uint8_t lowest_trail_byte = 0x40;  // a Shift-JIS second byte is never below

void reset_console(ConsoleState& console);
// Runs `bytes` through the driver; printable text goes to VRAM (full screen) or host stream `fd`.
void console_output(Machine& machine, int fd, std::string_view bytes);
// Gives the host streams the characters still carried (at the end of the run).
void console_finish_host_streams(Machine& machine);

// Host stream conversion: Shift-JIS in, the locale's charset out; incomplete characters carried.
void host_stream_write(Machine& machine, int fd, std::string_view sjis);
