// Writing one cell of text VRAM at a screen position.
#pragma once
#include <cstdint>

#include "machine/base/pc98.h"
#include "player/screen/primitives.h"

// Byte offset in text VRAM of the visible cell (x, y) while the display is shifted.
inline std::uint16_t text_cell_offset(int16 x, int16 y)
{
    return static_cast<std::uint16_t>((y + text_row_base) * text_row_bytes + x * text_cell_bytes);
}

inline void write_text_cell(std::uint16_t offset, std::uint16_t code, std::uint8_t attribute)
{
    poke_word(text_code_segment, offset, code);
    poke_byte(text_attribute_segment, offset, attribute);
}

// Writes both cells of a Shift-JIS double-byte character; returns the offset after them.
inline std::uint16_t write_double_byte_cells(std::uint16_t offset, std::uint8_t lead, std::uint8_t trail,
                                             std::uint8_t attribute)
{
    sjis_to_jis(lead, trail);
    const std::uint8_t row = static_cast<std::uint8_t>(lead - 0x20);
    write_text_cell(offset, static_cast<std::uint16_t>((trail << 8) | row), attribute);
    write_text_cell(static_cast<std::uint16_t>(offset + text_cell_bytes),
                    static_cast<std::uint16_t>(((trail + 0x80) << 8) | row), attribute);
    return static_cast<std::uint16_t>(offset + 2 * text_cell_bytes);
}
