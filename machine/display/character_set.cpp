#include "machine/display/character_set.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr int jis_row_count = 94;
constexpr std::uint8_t jis_first_code = 0x21;

// Semigraphics and symbols of the ANK set in 80h..9Fh and E0h..FFh.
// clang-format off
const char* const ank_graphics_80[32] = {
    "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█", "▏", "▎", "▍", "▌", "▋", "▊", "▉", "┼",
    "┴", "┬", "┤", "├", "▔", "─", "│", "▕", "┌", "┐", "└", "┘", "╭", "╮", "╰", "╯",
};
// clang-format on
// clang-format off
const char* const ank_graphics_e0[32] = {
    "═", "╞", "╪", "╡", "◢", "◣", "◥", "◤", "♠", "♥", "♦", "♣", "●", "○", "╱", "╲",
    "╳", "円", "年", "月", "日", "時", "分", "秒", " ", " ", " ", " ", "\\", " ", " ", " ",
};
// clang-format on

// Every JIS character's UTF-8 form, at most three bytes, the rest of its cell zero.
constexpr int jis_cell_bytes = 4;

struct JisTable {
    char characters[jis_row_count][jis_row_count][jis_cell_bytes];
};

const JisTable& jis_table()
{
    static JisTable table;
    static std::once_flag built;
    std::call_once(built, [] {
        iconv_t converter = iconv_open("UTF-8", "CP932");
        if (converter == reinterpret_cast<iconv_t>(-1))
            return;
        for (int row = 0; row < jis_row_count; ++row) {
            for (int cell = 0; cell < jis_row_count; ++cell) {
                char input[2];
                std::uint8_t lead, trail;
                shift_jis_from_jis(
                    {static_cast<std::uint8_t>(jis_first_code + row), static_cast<std::uint8_t>(jis_first_code + cell)},
                    lead, trail);
                input[0] = static_cast<char>(lead);
                input[1] = static_cast<char>(trail);
                char output[8];
                char* in_pointer = input;
                char* out_pointer = output;
                std::size_t in_left = 2, out_left = sizeof output;
                iconv(converter, nullptr, nullptr, nullptr, nullptr);
                bool converted = iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left) !=
                                 static_cast<std::size_t>(-1);
                if (converted && out_pointer - output < jis_cell_bytes)
                    std::copy(output, out_pointer, table.characters[row][cell]);
            }
        }
        iconv_close(converter);
    });
    return table;
}

}

JisPair jis_from_shift_jis(std::uint8_t lead, std::uint8_t trail)
{
    int first = lead <= 0x9F ? lead - 0x71 : lead - 0xB1;
    first = first * 2 + 1;
    int second = trail;
    if (second > 0x7F)
        --second;
    if (second >= 0x9E) {
        second -= 0x7D;
        ++first;
    } else {
        second -= 0x1F;
    }
    return {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)};
}

void shift_jis_from_jis(JisPair jis, std::uint8_t& lead, std::uint8_t& trail)
{
    int first = jis.first, second = jis.second;
    lead = static_cast<std::uint8_t>((first + 1) / 2 + (first <= 0x5E ? 0x70 : 0xB0));
    if (first % 2 == 1)
        trail = static_cast<std::uint8_t>(second + (second <= 0x5F ? 0x1F : 0x20));
    else
        trail = static_cast<std::uint8_t>(second + 0x7E);
}

const char* ank_to_utf8(std::uint8_t code)
{
    static char ascii[128][2];
    static char katakana[63][4];
    static std::once_flag built;
    std::call_once(built, [] {
        for (int c = 0; c < 128; ++c) {
            ascii[c][0] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : ' ';
            ascii[c][1] = '\0';
        }
        for (int c = 0; c < 63; ++c) {
            unsigned point = 0xFF61 + c;  // half-width katakana block
            katakana[c][0] = static_cast<char>(0xE0 | (point >> 12));
            katakana[c][1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            katakana[c][2] = static_cast<char>(0x80 | (point & 0x3F));
            katakana[c][3] = '\0';
        }
    });
    if (code < 0x80)
        return ascii[code];
    if (code < 0xA0)
        return ank_graphics_80[code - 0x80];
    if (code == 0xA0)
        return " ";
    if (code < 0xE0)
        return katakana[code - 0xA1];
    return ank_graphics_e0[code - 0xE0];
}

std::string jis_to_utf8(JisPair jis)
{
    if (jis.first < jis_first_code || jis.first >= jis_first_code + jis_row_count || jis.second < jis_first_code ||
        jis.second >= jis_first_code + jis_row_count)
        return {};
    const char* cell = jis_table().characters[jis.first - jis_first_code][jis.second - jis_first_code];
    return std::string(cell, strnlen(cell, jis_cell_bytes));
}
