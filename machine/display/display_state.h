// Text VRAM, graphic VRAM with the GRCG, and the two GDCs as the programs see them.
#pragma once
#include <cstdint>

inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int text_vram_cells = 4096;
inline constexpr int text_vram_bytes = text_vram_cells * 2;  // 8 KB per segment
inline constexpr int graphic_plane_bytes = 0x8000;           // 32 KB window per plane
inline constexpr int graphic_plane_count = 4;                // blue, red, green, fourth

inline constexpr std::uint16_t blank_character = 0x20;
inline constexpr std::uint8_t power_on_attribute = 0xE1;  // white, shown

// Text attribute bits, as the character generator reads them.
inline constexpr std::uint8_t attribute_shown = 0x01;
inline constexpr std::uint8_t attribute_blink = 0x02;
inline constexpr std::uint8_t attribute_reverse = 0x04;
inline constexpr std::uint8_t attribute_underline = 0x08;
inline constexpr std::uint8_t attribute_vertical_line = 0x10;
inline constexpr std::uint8_t attribute_blue = 0x20;
inline constexpr std::uint8_t attribute_red = 0x40;
inline constexpr std::uint8_t attribute_green = 0x80;
inline constexpr std::uint8_t attribute_colour_mask = 0xE0;

// GRCG mode register bits.
inline constexpr std::uint8_t grcg_enabled = 0x80;
inline constexpr std::uint8_t grcg_read_modify_write = 0x40;
inline constexpr std::uint8_t grcg_plane_mask = 0x0F;  // a set bit leaves that plane alone

struct TextVram {
    std::uint8_t codes[text_vram_bytes];       // little-endian code words at A000h
    std::uint8_t attributes[text_vram_bytes];  // attribute bytes at A200h (even offsets count)
};

struct GraphicVram {
    std::uint8_t planes[graphic_plane_count][graphic_plane_bytes];
};

struct Grcg {
    std::uint8_t mode = 0;
    std::uint8_t tiles[graphic_plane_count] = {};
    int next_tile = 0;  // which tile the next write to port 7Eh sets
};

struct TextGdc {
    bool display_on = true;
    std::uint16_t start_address = 0;  // byte address in text VRAM of the first shown cell
};

struct DisplayState {
    TextVram text;
    GraphicVram graphic;
    Grcg grcg;
    TextGdc text_gdc;
};

void reset_display(DisplayState& display);

// Code word and attribute of text VRAM cell `cell` (0..4095).
std::uint16_t text_cell_code(const DisplayState& display, int cell);
std::uint8_t text_cell_attribute(const DisplayState& display, int cell);
void set_text_cell(DisplayState& display, int cell, std::uint16_t code, std::uint8_t attribute);
