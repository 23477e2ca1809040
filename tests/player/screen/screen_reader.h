// Reading the player's screen back from text VRAM in screen coordinates, as Shift-JIS text.
#pragma once
#include <cstdint>
#include <string>

#include "machine/base/pc98.h"

namespace screen_reader {

inline constexpr int shifted_rows = 20;

inline std::uint16_t cell_offset(int x, int y)
{
    return static_cast<std::uint16_t>((y + shifted_rows) * 160 + x * 2);
}

inline std::uint16_t code_at(int x, int y)
{
    return peek_word(text_code_segment, cell_offset(x, y));
}

inline std::uint8_t attribute_at(int x, int y)
{
    return peek_byte(text_attribute_segment, cell_offset(x, y));
}

// The JIS X 0208 pair j1 j2 back to Shift-JIS.
inline void jis_to_sjis(unsigned j1, unsigned j2, std::string& out)
{
    unsigned s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
    unsigned s2 = j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
    out += static_cast<char>(s1);
    out += static_cast<char>(s2);
}

// `cells` cells from (x, y) as Shift-JIS: a double-byte left cell gives its two bytes, the right
// half is skipped; a right half without its left half shows as '?'.
inline std::string text_at(int x, int y, int cells)
{
    std::string out;
    for (int i = 0; i < cells; ++i) {
        const std::uint16_t code = code_at(x + i, y);
        const unsigned low = code & 0xFF;
        const unsigned high = code >> 8;
        if (high == 0) {
            out += static_cast<char>(low);
        } else if (high < 0x80) {
            jis_to_sjis(low + 0x20, high, out);
            ++i;
        } else {
            out += '?';
        }
    }
    return out;
}

// A whole visible row, 80 cells.
inline std::string row_text(int y)
{
    return text_at(0, y, 80);
}

}
