// Draws the 80x25 cells into a 640x400 picture with the bitmap font; only cells that changed.
#pragma once
#include "fronts/window/window_cells.h"
#include "fronts/window/window_font.h"

struct SDL_Surface;

inline constexpr int cell_width_pixels = 8;
inline constexpr int cell_height_pixels = 16;
inline constexpr int screen_width_pixels = text_columns * cell_width_pixels;
inline constexpr int screen_height_pixels = text_rows * cell_height_pixels;

struct WindowPainter {
    WindowGrid shadow;          // what the picture shows now
    bool shadow_valid = false;  // false: the next paint draws every cell
    bool shown_blink_phase_on = true;
};

// Draws one cell at (column, row) of `surface` (a 640x400 surface of any 32-bit format).
void draw_cell(SDL_Surface* surface, const GlyphFont& font, const WindowCell& cell, int column, int row,
               bool blink_phase_on);
// Draws the cells that differ from the picture (and blinking ones when the phase turned);
// true when anything was drawn.
bool paint_grid(WindowPainter& painter, SDL_Surface* surface, const GlyphFont& font, const WindowGrid& grid,
                bool blink_phase_on);
// True when a shown cell of `grid` blinks, so the picture changes with the blink phase.
bool grid_blinks(const WindowGrid& grid);
