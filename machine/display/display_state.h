// Text VRAM, graphic VRAM with the GRCG, and the two GDCs as the programs see them.
#pragma once
#include <cstdint>

#include "machine/base/pc98.h"

inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int text_vram_cells = 4096;
inline constexpr int text_vram_bytes = text_vram_cells * 2;  // 8 KB per segment

inline constexpr std::uint16_t blank_character = 0x20;
inline constexpr std::uint8_t power_on_attribute = 0xE1;  // white, shown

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
