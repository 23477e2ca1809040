#include "fronts/window/window_font.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "machine/base/hex_digits.h"
#include "machine/system/setting_names.h"

namespace {

constexpr int narrow_hex_digits = narrow_glyph_width * glyph_height / 4;
constexpr int wide_hex_digits = wide_glyph_width * glyph_height / 4;
constexpr int longest_code_digits = 6;

bool parse_hex_number(std::string_view digits, std::uint32_t& value)
{
    if (digits.empty())
        return false;
    value = 0;
    for (char digit : digits) {
        int nibble = hex_digit_value(digit);
        if (nibble < 0)
            return false;
        value = value * 16 + static_cast<std::uint32_t>(nibble);
    }
    return true;
}

// One "code:bitmap" line into `glyph`; false when it is not of that form.
bool parse_glyph_line(std::string_view line, std::uint32_t& code_point, Glyph& glyph)
{
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon > longest_code_digits)
        return false;
    if (!parse_hex_number(line.substr(0, colon), code_point))
        return false;
    std::string_view bitmap = line.substr(colon + 1);
    int digits_per_row = 0;
    if (bitmap.size() == narrow_hex_digits)
        digits_per_row = narrow_hex_digits / glyph_height;
    else if (bitmap.size() == wide_hex_digits)
        digits_per_row = wide_hex_digits / glyph_height;
    else
        return false;
    for (int row = 0; row < glyph_height; ++row) {
        std::uint32_t bits = 0;
        if (!parse_hex_number(bitmap.substr(static_cast<std::size_t>(row * digits_per_row), digits_per_row), bits))
            return false;
        // Narrow rows are kept in the high byte so that bit 15 is always the leftmost pixel.
        glyph.rows[row] = static_cast<std::uint16_t>(digits_per_row == 2 ? bits << 8 : bits);
    }
    glyph.width = static_cast<std::uint8_t>(digits_per_row == 2 ? narrow_glyph_width : wide_glyph_width);
    return true;
}

}

bool parse_hex_font(std::string_view text, GlyphFont& font, std::string& error)
{
    font.glyphs.assign(font_code_points, Glyph{});
    font.glyph_count = 0;
    int line_number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++line_number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::uint32_t code_point = 0;
        Glyph glyph;
        if (!parse_glyph_line(line, code_point, glyph)) {
            error = "line " + std::to_string(line_number) + " is not a glyph (code:32 or 64 hex digits)";
            font.glyphs.clear();
            font.glyph_count = 0;
            return false;
        }
        if (code_point >= font_code_points)
            continue;  // beyond the plane the screen can show
        if (font.glyphs[code_point].width == 0)
            ++font.glyph_count;
        font.glyphs[code_point] = glyph;
    }
    if (font.glyph_count == 0) {
        error = "it holds no glyph";
        font.glyphs.clear();
        return false;
    }
    return true;
}

bool load_hex_font(const std::string& path, GlyphFont& font, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + " cannot be read";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string reason;
    if (!parse_hex_font(text.str(), font, reason)) {
        error = path + ": " + reason;
        return false;
    }
    return true;
}

bool load_window_font(GlyphFont& font, std::string& error, std::string& used_path)
{
    const char* chosen = std::getenv(setting_name::window_font);
    if (chosen && *chosen) {
        used_path = chosen;
        return load_hex_font(used_path, font, error);
    }
    std::string japanese_error;
    used_path = japanese_font_path;
    if (load_hex_font(used_path, font, japanese_error))
        return true;
    used_path = general_font_path;
    if (load_hex_font(used_path, font, error))
        return true;
    error = japanese_error + "; " + error;
    return false;
}

const Glyph* find_glyph(const GlyphFont& font, char32_t code_point)
{
    if (code_point >= font.glyphs.size() || font.glyphs[code_point].width == 0)
        return nullptr;
    return &font.glyphs[code_point];
}
