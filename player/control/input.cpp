// Mouse clicks on the panel's controls and console keys, turned into commands.
#include "player/control/input.h"

#include "machine/base/pc98.h"
#include "player/screen/panel_controls.h"

namespace {

// Every test is strict on the bounds just outside.
bool inside(int16 value, PixelRange range)
{
    return range.low - 1 < value && value < range.high + 1;
}

struct KeyCommand {
    std::uint8_t key;
    int16 code;
};

// clang-format off
constexpr KeyCommand key_commands[] = {
    {key_ctrl_z, cmd_clear}, {key_escape, cmd_power}, {key_cursor_down, cmd_stop}, {key_space, cmd_stop}, {key_cursor_up, cmd_play},
    {key_return, cmd_play}, {key_cursor_left, cmd_prev}, {key_cursor_right, cmd_next}, {',', cmd_random}, {'.', cmd_repeat},
};
// clang-format on

void give_command(int16 code)
{
    player_state.command_code = code;
    player_state.command_pending = 1;
}

void enter_digit(int16 digit)
{
    give_command(cmd_number);
    if (player_state.tens_entry_pending == 1) {
        player_state.current_song = static_cast<int16>(player_state.current_song + digit);
        player_state.tens_entry_pending = 0;
    } else {
        player_state.current_song = digit;
    }
}

// "0" ends a tens entry on the song already shown.
void enter_zero()
{
    player_state.redraw_requested = 1;
    give_command(cmd_number);
    player_state.tens_entry_pending = 0;
}

void enter_tens()
{
    give_command(cmd_tens);
    if (player_state.tens_entry_pending == 1) {
        player_state.current_song = static_cast<int16>((player_state.current_song + 10) / 10 * 10);
    } else {
        player_state.current_song = 10;
        player_state.tens_entry_pending = 1;
    }
}

void choose_control(const PanelControl& control)
{
    if (control.code == cmd_tens)
        enter_tens();
    else if (control.digit == 0) {
        if (player_state.tens_entry_pending == 1)
            enter_zero();
    } else if (control.digit > 0)
        enter_digit(control.digit);
    else
        give_command(control.code);
}

void test_click(int16 x, int16 y)
{
    for (const PanelControl& control : panel_controls)
        if (inside(x, control.click_x) && inside(y, control.click_y)) {
            choose_control(control);
            return;
        }
}

void read_mouse()
{
    if (poll_mouse_button() == 0)
        return;
    // The whole program waits here while the left button is held.
    while (poll_mouse_button() == 1) {
    }
    test_click(static_cast<int16>(regs_out.x.cx), static_cast<int16>(regs_out.x.dx));
}

void read_key()
{
    if (poll_key() == 0)
        return;
    const std::uint8_t key = regs_out.h.al;
    if (key == '0') {
        enter_zero();
        return;
    }
    if (key >= '1' && key <= '9') {
        enter_digit(static_cast<int16>(key - '0'));
        return;
    }
    if (key == '+') {
        enter_tens();
        return;
    }
    for (const KeyCommand& entry : key_commands)
        if (entry.key == key) {
            give_command(entry.code);
            return;
        }
}

}

int16 poll_mouse_button()
{
    regs_in.x.ax = mouse_function::press_information;
    regs_in.x.bx = 0;
    call_interrupt(mouse_interrupt, regs_in, regs_out);
    return regs_out.x.ax == mouse_left_button ? 1 : 0;
}

int16 poll_key()
{
    regs_in.h.ah = dos_function::direct_console;
    regs_in.h.dl = direct_console_input;
    call_interrupt(dos_interrupt, regs_in, regs_out);
    return regs_out.h.al != 0 ? 1 : 0;
}

int16 read_command()
{
    if (player_state.mouse_available == 1)
        read_mouse();
    if (player_state.command_pending == 1)
        return 1;
    read_key();
    return player_state.command_pending;
}
