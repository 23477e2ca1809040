// A small .hex font for the window front's tests, with glyphs whose pixels are easy to name.
#pragma once
#include <string>

// 'A': one pixel per row, at column (row % 8) — a diagonal.
// U+FF10: a 16-wide glyph with the leftmost pixel of every row and the rightmost of row 0.
// U+3013: the full-width stand-in for missing characters, every pixel set.
// '?': the narrow stand-in, only the top-left pixel.
// U+2460: a narrow glyph that is only ever drawn as a full-width character (pixel column 0 set).
// U+5186: a wide glyph drawn in one cell (pixel columns 2 and 3 set).
inline std::string test_font_text()
{
    std::string text = "# test font\r\n\n0041:";
    for (int row = 0; row < 16; ++row) {
        static const char* const columns[8] = {"80", "40", "20", "10", "08", "04", "02", "01"};
        text += columns[row % 8];
    }
    text += "\n";
    text += "FF10:8001";
    for (int row = 1; row < 16; ++row)
        text += "8000";
    text += "\n3013:" + std::string(64, 'F') + "\n";
    text += "003F:80" + std::string(30, '0') + "\n";
    text += "2460:";
    for (int row = 0; row < 16; ++row)
        text += "80";
    text += "\n";
    text += "5186:";
    for (int row = 0; row < 16; ++row)
        text += "3000";
    text += "\n";
    return text;
}
