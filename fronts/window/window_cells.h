// The visible 80x25 screen as the window front draws it: one record per cell.
#pragma once
#include <cstdint>

#include "machine/display/display_state.h"
#include "machine/display/screen_view.h"

// How a cell takes part in a character: alone, or as the left or right half of a full-width one.
enum class WindowHalf : std::uint8_t { single, left, right };

struct WindowCell {
    char32_t character = U' ';  // for a right half, the full-width character it is the half of
    std::uint8_t attribute = 0;
    WindowHalf half = WindowHalf::single;
};

inline bool operator==(const WindowCell& a, const WindowCell& b)
{
    return a.character == b.character && a.attribute == b.attribute && a.half == b.half;
}

struct WindowGrid {
    WindowCell cells[text_rows][text_columns];
};

// The visible cells from the display start address (through the screen view `view`, which it fills);
// all blank with attribute 0 while the display is off.
void read_window_screen(const DisplayState& display, ScreenView& view, WindowGrid& grid);
