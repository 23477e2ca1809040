#include "player/drivers/mouse_setup.h"

#include <cstdint>

#include "machine/base/pc98.h"
#include "player/files/player_state.h"

namespace {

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
    call_mouse(mouse_function::reset);
    call_mouse(mouse_function::horizontal_range, 0, screen_right_pixel);
    call_mouse(mouse_function::vertical_range, 0, screen_bottom_pixel);
    call_mouse(mouse_function::show_cursor);
}

void hide_mouse_cursor()
{
    call_mouse(mouse_function::hide_cursor);
}
