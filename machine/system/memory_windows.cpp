#include "machine/base/pc98.h"
#include "machine/display/display_devices.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"

namespace {

// The memory windows the programs address, as linear addresses (segment * 16 + offset).
constexpr std::uint32_t linear(std::uint16_t segment)
{
    return static_cast<std::uint32_t>(segment) << 4;
}

constexpr std::uint32_t text_code_start = linear(text_code_segment);
constexpr std::uint32_t text_attribute_start = linear(text_attribute_segment);
// clang-format off
constexpr std::uint32_t graphic_plane_starts[graphic_plane_count] = {
    linear(graphic_blue_segment), linear(graphic_red_segment), linear(graphic_green_segment),
    linear(graphic_fourth_segment)};

struct Window {
    enum Kind { none, text_codes, text_attributes, graphic } kind = none;
    int plane = 0;
    int offset = 0;
};
// clang-format on

Window find_window(std::uint16_t segment, std::uint16_t offset)
{
    std::uint32_t address = linear(segment) + offset;
    if (address >= text_code_start && address < text_code_start + text_vram_bytes)
        return {Window::text_codes, 0, static_cast<int>(address - text_code_start)};
    if (address >= text_attribute_start && address < text_attribute_start + text_vram_bytes)
        return {Window::text_attributes, 0, static_cast<int>(address - text_attribute_start)};
    for (int plane = 0; plane < graphic_plane_count; ++plane)
        if (address >= graphic_plane_starts[plane] && address < graphic_plane_starts[plane] + graphic_plane_bytes)
            return {Window::graphic, plane, static_cast<int>(address - graphic_plane_starts[plane])};
    return {};
}

}

namespace {

std::uint8_t read_window(const DisplayState& display, std::uint16_t segment, std::uint16_t offset)
{
    Window window = find_window(segment, offset);
    switch (window.kind) {
    case Window::text_codes:
        return display.text.codes[window.offset];
    case Window::text_attributes:
        return display.text.attributes[window.offset];
    case Window::graphic:
        return display.graphic.planes[window.plane][window.offset];
    case Window::none:
        break;
    }
    machine_fault("memory read at %04X:%04X is outside the machine's memory windows", segment, offset);
}

}

std::uint8_t peek_byte(std::uint16_t segment, std::uint16_t offset)
{
    Machine& machine = the_machine();
    std::uint8_t value = read_window(machine.display, segment, offset);
    // Where and what was read: a loop that walks through memory is no repeating loop.
    idle_note_poll(machine, {PollKind::memory, static_cast<std::uint64_t>(linear(segment) + offset) << 8 | value});
    return value;
}

void poke_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value)
{
    idle_effect(the_machine());
    DisplayState& display = the_machine().display;
    Window window = find_window(segment, offset);
    switch (window.kind) {
    case Window::text_codes:
        display.text.codes[window.offset] = value;
        return;
    case Window::text_attributes:
        display.text.attributes[window.offset] = value;
        return;
    case Window::graphic:
        graphic_vram_write(display, window.plane, window.offset, value);
        return;
    case Window::none:
        break;
    }
    machine_fault("memory write at %04X:%04X is outside the machine's memory windows", segment, offset);
}

std::uint16_t peek_word(std::uint16_t segment, std::uint16_t offset)
{
    return static_cast<std::uint16_t>(peek_byte(segment, offset) |
                                      (peek_byte(segment, static_cast<std::uint16_t>(offset + 1)) << 8));
}

void poke_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value)
{
    poke_byte(segment, offset, static_cast<std::uint8_t>(value & 0xFF));
    poke_byte(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}
