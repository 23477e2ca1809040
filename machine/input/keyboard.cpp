#include "machine/input/input.h"
#include "machine/system/machine.h"

void keyboard_feed(Machine& machine, std::uint8_t code)
{
    KeyQueue& keys = machine.input.keys;
    ++machine.input.events_delivered;
    if (keys.count == key_queue_capacity)
        return;  // a full type-ahead buffer drops the key, as the BIOS does
    keys.codes[(keys.first + keys.count) % key_queue_capacity] = code;
    ++keys.count;
}

void keyboard_feed_text(Machine& machine, std::string_view codes)
{
    for (char code : codes)
        keyboard_feed(machine, static_cast<std::uint8_t>(code));
}

std::optional<std::uint8_t> keyboard_take(InputState& input)
{
    KeyQueue& keys = input.keys;
    if (keys.count == 0)
        return std::nullopt;
    std::uint8_t code = keys.codes[keys.first];
    keys.first = (keys.first + 1) % key_queue_capacity;
    --keys.count;
    return code;
}

std::optional<std::uint8_t> keyboard_peek(const InputState& input)
{
    if (input.keys.count == 0)
        return std::nullopt;
    return input.keys.codes[input.keys.first];
}

bool keyboard_waiting(const InputState& input)
{
    return input.keys.count > 0;
}

void reset_input(InputState& input)
{
    input = InputState{};
}
