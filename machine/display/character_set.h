// The character generator's view of codes: Shift-JIS and JIS X 0208 pairs, text VRAM code words, Unicode.
#pragma once
#include <cstdint>
#include <string>

#include "machine/base/shift_jis.h"

struct JisPair {
    std::uint8_t first, second;  // each 0x21..0x7E for a valid pair
};

JisPair jis_from_shift_jis(std::uint8_t lead, std::uint8_t trail);
// The inverse; both bytes in 0x21..0x7E.
void shift_jis_from_jis(JisPair jis, std::uint8_t& lead, std::uint8_t& trail);

// Text VRAM code words of the left and right cells of a double-byte character.
inline std::uint16_t left_cell_word(JisPair jis)
{
    return static_cast<std::uint16_t>((jis.second << 8) | (jis.first - 0x20));
}
inline std::uint16_t right_cell_word(JisPair jis)
{
    return static_cast<std::uint16_t>(((jis.second + 0x80) << 8) | (jis.first - 0x20));
}

// UTF-8 of a single-byte (ANK) code as the character generator draws it.
const char* ank_to_utf8(std::uint8_t code);
// UTF-8 of a JIS X 0208 character; empty when the code has no character.
std::string jis_to_utf8(JisPair jis);
