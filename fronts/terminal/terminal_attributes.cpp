#include "fronts/terminal/terminal_attributes.h"

namespace {

// Indexed by the colour bits green, red, blue read as a three-bit number.
// clang-format off
constexpr TerminalColor colors_by_bits[8] = {
    TerminalColor::black, TerminalColor::blue,  TerminalColor::red,    TerminalColor::magenta,
    TerminalColor::green, TerminalColor::cyan,  TerminalColor::yellow, TerminalColor::white,
};
// clang-format on

}

CellStyle style_of_attribute(std::uint8_t attribute)
{
    CellStyle style;
    int bits = ((attribute & attribute_green) ? 4 : 0) | ((attribute & attribute_red) ? 2 : 0) |
               ((attribute & attribute_blue) ? 1 : 0);
    style.color = colors_by_bits[bits];
    style.reverse = (attribute & attribute_reverse) != 0;
    style.underline = (attribute & attribute_underline) != 0;
    style.blink = (attribute & attribute_blink) != 0;
    style.hidden = (attribute & attribute_shown) == 0;
    return style;
}
