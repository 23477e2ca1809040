// PC-9801 text attribute bytes as the colours and marks the window draws.
#pragma once
#include <cstdint>

struct PixelColour {
    std::uint8_t red = 0, green = 0, blue = 0;
};

inline bool operator==(const PixelColour& a, const PixelColour& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The eight digital text colours, indexed by the attribute's colour bits (green, red, blue).
PixelColour text_colour_of_attribute(std::uint8_t attribute);

struct CellPaint {
    PixelColour ink;             // the glyph's pixels, the underline and the vertical line
    PixelColour paper;           // every other pixel of the cell
    bool glyph = true;           // the glyph is drawn
    bool underline = false;      // the bottom pixel row is inked
    bool vertical_line = false;  // the left pixel column is inked
};

// How a cell with `attribute` is painted; `blink_phase_on` is the blink's visible half.
// Secret cells show only black; a blinking cell hides its glyph and marks in the other half.
CellPaint paint_of_attribute(std::uint8_t attribute, bool blink_phase_on);

// Blinking cells change every this many milliseconds (a whole blink, on and off, about 1.5 Hz).
inline constexpr std::uint32_t blink_half_period_ms = 333;
