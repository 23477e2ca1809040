// How fronts feed the machine's keyboard and pointer, and how the services read them.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

struct Machine;
struct InputState;

// Queues one PC-9801 console code (e.g. 0Dh RETURN, 1Bh ESC, 0Bh up).
void keyboard_feed(Machine& machine, std::uint8_t code);
// Queues every byte of `codes`.
void keyboard_feed_text(Machine& machine, std::string_view codes);
std::optional<std::uint8_t> keyboard_take(InputState& input);
// The key keyboard_take would return, left in the queue.
std::optional<std::uint8_t> keyboard_peek(const InputState& input);
bool keyboard_waiting(const InputState& input);

enum class PointerAction { press, release, move };
enum class PointerButtonName { left, right };

// A pointer event at (x, y) in 640x400 pixels; clipped to the ranges the driver was given.
void mouse_feed(Machine& machine, PointerAction action, PointerButtonName button, int x, int y);

void reset_input(InputState& input);
