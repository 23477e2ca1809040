// Bitmap glyphs of the Basic Multilingual Plane, read from a .hex font file (code:bitmap lines).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int glyph_height = 16;
inline constexpr int narrow_glyph_width = 8;
inline constexpr int wide_glyph_width = 16;
inline constexpr int font_code_points = 0x10000;

// One glyph: 16 rows of up to 16 pixels, bit 15 the leftmost pixel of a row.
struct Glyph {
    std::uint16_t rows[glyph_height] = {};
    std::uint8_t width = 0;  // 0: the font has no glyph for this code point
};

struct GlyphFont {
    std::vector<Glyph> glyphs;  // indexed by code point, font_code_points entries once loaded
    int glyph_count = 0;
};

// Where the Japanese forms of the glyphs are installed, and the general file beside them.
inline constexpr const char* japanese_font_path = "/usr/share/unifont/unifont_jp.hex";
inline constexpr const char* general_font_path = "/usr/share/unifont/unifont.hex";

// Parses the text of a .hex font; false with `error` naming the first bad line.
bool parse_hex_font(std::string_view text, GlyphFont& font, std::string& error);
// Reads and parses one file; false with `error` when it is missing or malformed.
bool load_hex_font(const std::string& path, GlyphFont& font, std::string& error);
// PC98_WINDOW_FONT when set, else the Japanese file, else the general one; false with `error`
// saying which files were tried.
bool load_window_font(GlyphFont& font, std::string& error, std::string& used_path);

// The glyph of `code_point`, or nullptr when the font has none.
const Glyph* find_glyph(const GlyphFont& font, char32_t code_point);
// Whether the pixel at (x, y) of `glyph` is set; x counts from the left.
inline bool glyph_pixel(const Glyph& glyph, int x, int y)
{
    return (glyph.rows[y] >> (wide_glyph_width - 1 - x)) & 1;
}
