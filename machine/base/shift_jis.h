// The Shift-JIS byte rules the whole system reads double-byte text by.
#pragma once
#include <cstdint>

// 81h-9Fh and E0h-FCh open a double-byte character.
inline constexpr bool is_shift_jis_lead(std::uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// 40h-FCh but 7Fh may follow a lead byte.
inline constexpr bool is_shift_jis_trail(std::uint8_t byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}
