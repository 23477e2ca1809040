// The visible 80x25 screen as the terminal front draws it: one record per cell.
#pragma once
#include <cstdint>

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

// How a cell takes part in a character: alone, or as the left or right half of a full-width one.
enum class TerminalHalf : std::uint8_t { single, left, right };

struct TerminalCell {
    char32_t character = U' ';   // the Unicode character shown; ignored for a right half
    std::uint8_t attribute = 0;  // the PC-9801 text attribute byte
    TerminalHalf half = TerminalHalf::single;
};

struct TerminalGrid {
    TerminalCell cells[screen_rows][screen_columns];
};

inline bool operator==(const TerminalCell& a, const TerminalCell& b)
{
    return a.character == b.character && a.attribute == b.attribute && a.half == b.half;
}
