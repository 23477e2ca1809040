// The text-screen primitives everything on the panel is drawn with, and the shared display texts.
#pragma once
#include <cstdint>

#include "machine/base/pc98.h"
#include "player/files/player_state.h"

// While the panel is up the display starts this many rows into text VRAM.
inline constexpr int16 text_row_base = 20;
inline constexpr int text_row_bytes = 160;
inline constexpr int text_cell_bytes = 2;
// CRT BIOS display start address of the shifted screen: text_row_base rows of 160 bytes.
inline constexpr std::uint16_t shifted_display_start = 0x0C80;

// Text attribute colours, from the attribute bits of machine/base/pc98.h.
inline constexpr std::uint8_t attribute_colour_magenta = attribute_red | attribute_blue;
inline constexpr std::uint8_t attribute_colour_cyan = attribute_green | attribute_blue;
inline constexpr std::uint8_t attribute_colour_yellow = attribute_green | attribute_red;
inline constexpr std::uint8_t attribute_colour_white = attribute_green | attribute_red | attribute_blue;
// What the empty letter string gives: white, shown.
inline constexpr std::uint8_t attribute_default = attribute_colour_white | attribute_shown;

// Semigraphic frame characters of the single-byte set.
inline constexpr std::uint8_t frame_horizontal = 0x95;
inline constexpr std::uint8_t frame_vertical = 0x96;
inline constexpr std::uint8_t frame_top_left = 0x9C;
inline constexpr std::uint8_t frame_top_right = 0x9D;
inline constexpr std::uint8_t frame_bottom_left = 0x9E;
inline constexpr std::uint8_t frame_bottom_right = 0x9F;
inline constexpr std::uint8_t frame_divider_top = 0x91;
inline constexpr std::uint8_t frame_divider_bottom = 0x90;

// Graphic charger: on in tile-write mode with all planes.
inline constexpr std::uint8_t grcg_tile_write_all_planes = grcg_enabled;

// Display texts (Shift-JIS).
extern const char* const full_width_digits[10];
extern const char* const random_labels[2];
extern const char* const repeat_labels[2];
extern const char* const all_labels[2];
extern const char button_lamp[];
extern const char blank_field[];

void clear_graphic_screen();
void set_text_display_origin(int16 shifted);
void sjis_to_jis(std::uint8_t& first, std::uint8_t& second);
std::uint8_t parse_text_attribute(const char* letters);
void put_text(int16 x, int16 y, const char* text, const char* letters);
void put_ascii_text(int16 x, int16 y, const char* text, const char* letters);
void put_kanji_text(int16 x, int16 y, const char* text, const char* letters);
void draw_text_box(int16 x1, int16 y1, int16 x2, int16 y2, const char* letters);
void draw_box_divider(int16 x, int16 y, int16 bars, const char* letters);
void wait_vsync_edge();
