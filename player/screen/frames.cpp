// Rounded frames and the dividers that split them, from the semigraphic characters.
#include "player/screen/text_cells.h"

namespace {

void put_frame_cell(int16 x, int16 y, std::uint8_t code, std::uint8_t attribute)
{
    write_text_cell(text_cell_offset(x, y), code, attribute);
}

}

void draw_text_box(int16 x1, int16 y1, int16 x2, int16 y2, const char* letters)
{
    const std::uint8_t attribute = parse_text_attribute(letters);
    const int width = x2 - x1;
    const int height = y2 - y1;
    put_frame_cell(x1, y1, frame_top_left, attribute);
    for (int i = 1; i < width; ++i)
        put_frame_cell(static_cast<int16>(x1 + i), y1, frame_horizontal, attribute);
    put_frame_cell(x2, y1, frame_top_right, attribute);
    for (int i = 1; i < height; ++i) {
        put_frame_cell(x1, static_cast<int16>(y1 + i), frame_vertical, attribute);
        put_frame_cell(x2, static_cast<int16>(y1 + i), frame_vertical, attribute);
    }
    put_frame_cell(x1, y2, frame_bottom_left, attribute);
    for (int i = 1; i < width; ++i)
        put_frame_cell(static_cast<int16>(x1 + i), y2, frame_horizontal, attribute);
    put_frame_cell(x2, y2, frame_bottom_right, attribute);
}

void draw_box_divider(int16 x, int16 y, int16 bars, const char* letters)
{
    const std::uint8_t attribute = parse_text_attribute(letters);
    put_frame_cell(x, y, frame_divider_top, attribute);
    for (int i = 1; i <= bars; ++i)
        put_frame_cell(x, static_cast<int16>(y + i), frame_vertical, attribute);
    put_frame_cell(x, static_cast<int16>(y + bars + 1), frame_divider_bottom, attribute);
}
