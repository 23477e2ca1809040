#include "player/drivers/mouse_setup.h"

#include <cstdint>

#include "machine/base/pc98.h"
#include "player/files/player_state.h"

namespace {

constexpr std::uint16_t mouse_reset = 0;
constexpr std::uint16_t mouse_show_cursor = 1;
constexpr std::uint16_t mouse_hide_cursor = 2;
constexpr std::uint16_t mouse_horizontal_range = 7;
constexpr std::uint16_t mouse_vertical_range = 8;
constexpr std::uint16_t screen_right_pixel = 639;
constexpr std::uint16_t screen_bottom_pixel = 399;

void call_mouse(std::uint16_t function, std::uint16_t low = 0, std::uint16_t high = 0)
{
    regs_in.x.ax = function;
    regs_in.x.cx = low;
    regs_in.x.dx = high;
    call_interrupt(mouse_interrupt, regs_in, regs_out);
}

}

void initialise_mouse()
{
    call_mouse(mouse_reset);
    call_mouse(mouse_horizontal_range, 0, screen_right_pixel);
    call_mouse(mouse_vertical_range, 0, screen_bottom_pixel);
    call_mouse(mouse_show_cursor);
}

void hide_mouse_cursor()
{
    call_mouse(mouse_hide_cursor);
}
