#include "machine/display/screen_view.h"

#include <cstring>

#include "machine/display/character_set.h"

namespace {

constexpr std::uint8_t right_half_flag = 0x80;
constexpr std::uint8_t jis_first_byte_offset = 0x20;  // the low byte holds j1 less this
const char* const missing_character = "〓";           // a JIS code with no character

void set_text(ScreenCell& cell, const char* text)
{
    std::strncpy(cell.text, text, sizeof cell.text - 1);
    cell.text[sizeof cell.text - 1] = '\0';
}

JisPair jis_of(std::uint16_t code)
{
    auto low = static_cast<std::uint8_t>(code & 0xFF);
    auto high = static_cast<std::uint8_t>((code >> 8) & ~right_half_flag);
    return {static_cast<std::uint8_t>(low + jis_first_byte_offset), high};
}

}

void describe_cell(std::uint16_t code, std::uint16_t previous_code, ScreenCell& cell)
{
    cell.code = code;
    std::uint8_t high = static_cast<std::uint8_t>(code >> 8);
    if (high == 0) {
        cell.half = CellHalf::single;
        set_text(cell, ank_to_utf8(static_cast<std::uint8_t>(code)));
        return;
    }
    if (high & right_half_flag) {
        cell.half = CellHalf::right;
        // A right half without its left half still takes its column.
        bool paired = previous_code == static_cast<std::uint16_t>(code & ~(right_half_flag << 8));
        set_text(cell, paired ? "" : " ");
        return;
    }
    cell.half = CellHalf::left;
    std::string text = jis_to_utf8(jis_of(code));
    set_text(cell, text.empty() ? missing_character : text.c_str());
}

bool display_changed(DisplayCopy& copy, const DisplayState& display)
{
    bool same = copy.taken && copy.gdc.display_on == display.text_gdc.display_on &&
                copy.gdc.start_address == display.text_gdc.start_address &&
                std::memcmp(&copy.text, &display.text, sizeof display.text) == 0;
    if (!same) {
        copy.text = display.text;
        copy.gdc = display.text_gdc;
        copy.taken = true;
    }
    return !same;
}

void build_screen_view(const DisplayState& display, ScreenView& view)
{
    int origin = display.text_gdc.start_address / 2;
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            ScreenCell& cell = view.cells[row][column];
            if (!display.text_gdc.display_on) {
                cell = ScreenCell{};
                continue;
            }
            int index = origin + row * text_columns + column;
            std::uint16_t code = text_cell_code(display, index);
            std::uint16_t previous = column > 0 ? text_cell_code(display, index - 1) : 0;
            describe_cell(code, previous, cell);
            // A left half whose right half was overwritten (or lies beyond the row) is one blank
            // cell, so every row stays 80 columns wide.
            bool right_follows = column + 1 < text_columns &&
                                 text_cell_code(display, index + 1) == (code | right_half_flag << 8);
            if (cell.half == CellHalf::left && !right_follows) {
                cell.half = CellHalf::single;
                set_text(cell, " ");
            }
            cell.attribute = text_cell_attribute(display, index);
            if (!(cell.attribute & attribute_shown))
                set_text(cell, " ");
        }
    }
}

std::string screen_row_text(const ScreenView& view, int row)
{
    std::string text;
    for (int column = 0; column < text_columns; ++column)
        text += view.cells[row][column].text;
    return text;
}

char32_t first_code_point(const char* utf8)
{
    auto byte = [&](int index) { return static_cast<unsigned char>(utf8[index]); };
    unsigned char lead = byte(0);
    if (lead == 0)
        return U' ';
    if (lead < 0x80)
        return lead;
    int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0)
        return U' ';
    char32_t value = lead & (0x3F >> extra);
    for (int index = 1; index <= extra; ++index) {
        if ((byte(index) & 0xC0) != 0x80)
            return U' ';  // also stops at the terminator of a cut-off sequence
        value = (value << 6) | (byte(index) & 0x3F);
    }
    return value;
}
