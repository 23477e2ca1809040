// Mouse clicks on the panel's controls and console keys, turned into commands.
#include "player/control/input.h"

#include "machine/base/pc98.h"

namespace {

struct Range {
    int16 low, high;  // inclusive; every test is strict on the bounds just outside
};

bool inside(int16 value, Range range)
{
    return range.low - 1 < value && value < range.high + 1;
}

struct ClickArea {
    Range x;
    int16 code;
    int16 digit;  // keypad digit 0..9, or -1 for the other controls
};

constexpr int16 no_digit = -1;

constexpr Range band_1_y = {145, 157};
constexpr Range band_2_y = {193, 205};
constexpr Range band_3_y = {184, 214};
constexpr Range band_4_y = {280, 310};

constexpr ClickArea band_1_areas[] = {
    {{106, 116}, cmd_random, no_digit},
    {{498, 508}, cmd_prev, no_digit},
    {{554, 564}, cmd_next, no_digit},
};
constexpr ClickArea band_2_area = {{106, 116}, cmd_repeat, no_digit};
constexpr ClickArea band_3_areas[] = {
    {{476, 529}, cmd_stop, no_digit},
    {{532, 587}, cmd_play, no_digit},
};
constexpr ClickArea band_4_areas[] = {
    {{44, 90}, cmd_power, no_digit},    {{100, 137}, cmd_number, 1}, {{141, 177}, cmd_number, 2},
    {{181, 217}, cmd_number, 3},        {{221, 257}, cmd_number, 4}, {{261, 297}, cmd_number, 5},
    {{301, 337}, cmd_number, 6},        {{341, 377}, cmd_number, 7}, {{381, 417}, cmd_number, 8},
    {{421, 457}, cmd_number, 9},        {{461, 497}, cmd_number, 0}, {{501, 537}, cmd_tens, no_digit},
    {{541, 577}, cmd_clear, no_digit},
};

struct KeyCommand {
    std::uint8_t key;
    int16 code;
};

constexpr KeyCommand key_commands[] = {
    {key_ctrl_z, cmd_clear}, {key_escape, cmd_power}, {key_cursor_down, cmd_stop}, {key_space, cmd_stop}, {key_cursor_up, cmd_play},
    {key_return, cmd_play}, {key_cursor_left, cmd_prev}, {key_cursor_right, cmd_next}, {',', cmd_random}, {'.', cmd_repeat},
};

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

void choose_area(const ClickArea& area)
{
    if (area.code == cmd_tens)
        enter_tens();
    else if (area.digit == 0) {
        if (player_state.tens_entry_pending == 1)
            enter_zero();
    } else if (area.digit > 0)
        enter_digit(area.digit);
    else
        give_command(area.code);
}

template <int count>
void test_areas(const ClickArea (&areas)[count], int16 x)
{
    for (const ClickArea& area : areas)
        if (inside(x, area.x)) {
            choose_area(area);
            return;
        }
}

void test_click(int16 x, int16 y)
{
    if (inside(y, band_1_y))
        test_areas(band_1_areas, x);
    else if (inside(y, band_2_y) && inside(x, band_2_area.x))
        choose_area(band_2_area);
    else if (inside(y, band_3_y))
        test_areas(band_3_areas, x);
    else if (inside(y, band_4_y))
        test_areas(band_4_areas, x);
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
