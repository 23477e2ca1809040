// The 80x25 cells the CRT shows, from the display start address, as Unicode text and attributes.
#pragma once
#include <cstdint>
#include <string>

#include "machine/display/display_state.h"

enum class CellHalf { single, left, right };

struct ScreenCell {
    char text[8] = " ";  // UTF-8; empty for the right half of a double-byte character
    CellHalf half = CellHalf::single;
    std::uint8_t attribute = 0;
    std::uint16_t code = blank_character;  // the text VRAM code word
};

struct ScreenView {
    ScreenCell cells[text_rows][text_columns];
};

// What the display held when a front last read it, so that an unchanged display is not read again.
struct DisplayCopy {
    TextVram text;
    TextGdc gdc;
    bool taken = false;
};

// True (and `copy` updated) when text VRAM or the text GDC differ from `copy`.
bool display_changed(DisplayCopy& copy, const DisplayState& display);
// Blank cells (attribute 0) while the display is off; a secret cell shows a blank, and so does
// either half of a double-byte character whose other half is missing.
void build_screen_view(const DisplayState& display, ScreenView& view);
// Row `row` as UTF-8, right halves adding nothing; trailing blanks kept.
std::string screen_row_text(const ScreenView& view, int row);
// The first code point of a cell's UTF-8 text (U' ' for an empty or broken one).
char32_t first_code_point(const char* utf8);
// The code word of one text VRAM cell as the character generator draws it.
// `previous_code` is the cell to its left, which a right half needs.
void describe_cell(std::uint16_t code, std::uint16_t previous_code, ScreenCell& cell);
