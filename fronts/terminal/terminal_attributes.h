// PC-9801 text attribute bytes as terminal styles.
#pragma once
#include <cstdint>

#include "machine/display/display_state.h"

// The eight terminal colours in the ANSI / curses numbering.
enum class TerminalColor : std::uint8_t { black, red, green, yellow, blue, magenta, cyan, white };

struct CellStyle {
    TerminalColor color = TerminalColor::white;
    bool reverse = false;
    bool underline = false;
    bool blink = false;
    bool hidden = false;  // secret: the cell shows nothing but its background
};

CellStyle style_of_attribute(std::uint8_t attribute);
