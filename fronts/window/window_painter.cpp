#include "fronts/window/window_painter.h"

#include <SDL.h>

#include "fronts/window/window_style.h"

namespace {

constexpr char32_t missing_wide_character = U'〓';
constexpr char32_t missing_narrow_character = U'?';
constexpr char32_t first_printable = 0x20;
constexpr char32_t delete_character = 0x7F;
constexpr char32_t ideographic_space = U'　';

const Glyph* glyph_for(const GlyphFont& font, char32_t character, bool wide)
{
    // Blanks need no glyph, so that a font without them shows no stand-ins all over the screen.
    if (character <= first_printable || character == delete_character || character == ideographic_space)
        return nullptr;
    if (const Glyph* glyph = find_glyph(font, character))
        return glyph;
    return find_glyph(font, wide ? missing_wide_character : missing_narrow_character);
}

// Whether pixel x (0..7) of the cell is set, for the cell's part of its character.
bool cell_pixel(const Glyph& glyph, WindowHalf half, int x, int y)
{
    if (half == WindowHalf::single) {
        if (glyph.width == narrow_glyph_width)
            return glyph_pixel(glyph, x, y);
        // A wide glyph in one cell: each pair of columns folded into one.
        return glyph_pixel(glyph, 2 * x, y) || glyph_pixel(glyph, 2 * x + 1, y);
    }
    int wide_x = (half == WindowHalf::right ? cell_width_pixels : 0) + x;
    if (glyph.width == wide_glyph_width)
        return glyph_pixel(glyph, wide_x, y);
    // A narrow glyph as a full-width character: centred in the two cells.
    int narrow_x = wide_x - (wide_glyph_width - narrow_glyph_width) / 2;
    return narrow_x >= 0 && narrow_x < narrow_glyph_width && glyph_pixel(glyph, narrow_x, y);
}

Uint32 mapped(const SDL_Surface* surface, PixelColour colour)
{
    return SDL_MapRGB(surface->format, colour.red, colour.green, colour.blue);
}

bool cell_blinks(const WindowCell& cell)
{
    return (cell.attribute & attribute_shown) && (cell.attribute & attribute_blink);
}

}

void draw_cell(SDL_Surface* surface, const GlyphFont& font, const WindowCell& cell, int column, int row,
               bool blink_phase_on)
{
    CellPaint paint = paint_of_attribute(cell.attribute, blink_phase_on);
    Uint32 ink = mapped(surface, paint.ink);
    Uint32 paper = mapped(surface, paint.paper);
    const Glyph* glyph = paint.glyph ? glyph_for(font, cell.character, cell.half != WindowHalf::single) : nullptr;
    int left = column * cell_width_pixels;
    int top = row * cell_height_pixels;
    for (int y = 0; y < cell_height_pixels; ++y) {
        auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + (top + y) * surface->pitch) +
                     left;
        for (int x = 0; x < cell_width_pixels; ++x) {
            bool inked = (glyph && cell_pixel(*glyph, cell.half, x, y)) ||
                         (paint.underline && y == cell_height_pixels - 1) || (paint.vertical_line && x == 0);
            line[x] = inked ? ink : paper;
        }
    }
}

bool paint_grid(WindowPainter& painter, SDL_Surface* surface, const GlyphFont& font, const WindowGrid& grid,
                bool blink_phase_on)
{
    bool phase_turned = painter.shown_blink_phase_on != blink_phase_on;
    bool drawn = false;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            const WindowCell& cell = grid.cells[row][column];
            bool same = painter.shadow_valid && cell == painter.shadow.cells[row][column] &&
                        !(phase_turned && cell_blinks(cell));
            if (same)
                continue;
            draw_cell(surface, font, cell, column, row, blink_phase_on);
            painter.shadow.cells[row][column] = cell;
            drawn = true;
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    painter.shadow_valid = true;
    painter.shown_blink_phase_on = blink_phase_on;
    return drawn;
}

bool grid_blinks(const WindowGrid& grid)
{
    for (const auto& row : grid.cells)
        for (const WindowCell& cell : row)
            if (cell_blinks(cell))
                return true;
    return false;
}
