#include <cstring>

#include "machine/display/display_state.h"

void reset_display(DisplayState& display)
{
    for (int cell = 0; cell < text_vram_cells; ++cell)
        set_text_cell(display, cell, blank_character, power_on_attribute);
    std::memset(display.graphic.planes, 0, sizeof display.graphic.planes);
    display.grcg = Grcg{};
    display.text_gdc = TextGdc{};
}

std::uint16_t text_cell_code(const DisplayState& display, int cell)
{
    int offset = (cell % text_vram_cells) * 2;
    return static_cast<std::uint16_t>(display.text.codes[offset] | (display.text.codes[offset + 1] << 8));
}

std::uint8_t text_cell_attribute(const DisplayState& display, int cell)
{
    return display.text.attributes[(cell % text_vram_cells) * 2];
}

void set_text_cell(DisplayState& display, int cell, std::uint16_t code, std::uint8_t attribute)
{
    int offset = (cell % text_vram_cells) * 2;
    display.text.codes[offset] = static_cast<std::uint8_t>(code & 0xFF);
    display.text.codes[offset + 1] = static_cast<std::uint8_t>(code >> 8);
    display.text.attributes[offset] = attribute;
}
