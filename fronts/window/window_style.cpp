#include "fronts/window/window_style.h"

#include "machine/display/display_state.h"

namespace {

constexpr std::uint8_t full = 0xFF;
constexpr PixelColour black = {0, 0, 0};

}

PixelColour text_colour_of_attribute(std::uint8_t attribute)
{
    return {(attribute & attribute_red) ? full : std::uint8_t{0},
            (attribute & attribute_green) ? full : std::uint8_t{0},
            (attribute & attribute_blue) ? full : std::uint8_t{0}};
}

CellPaint paint_of_attribute(std::uint8_t attribute, bool blink_phase_on)
{
    CellPaint paint;
    if (!(attribute & attribute_shown)) {
        paint.ink = black;
        paint.paper = black;
        paint.glyph = false;
        return paint;
    }
    PixelColour colour = text_colour_of_attribute(attribute);
    bool reverse = (attribute & attribute_reverse) != 0;
    paint.ink = reverse ? black : colour;
    paint.paper = reverse ? colour : black;
    bool visible = !(attribute & attribute_blink) || blink_phase_on;
    paint.glyph = visible;
    paint.underline = visible && (attribute & attribute_underline) != 0;
    paint.vertical_line = visible && (attribute & attribute_vertical_line) != 0;
    return paint;
}
