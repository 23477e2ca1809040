// Mouse clicks and keys turned into commands for the main loop.
#pragma once
#include "player/files/player_state.h"

// Mouse driver int 33h functions.
inline constexpr std::uint16_t mouse_reset = 0;
inline constexpr std::uint16_t mouse_show_cursor = 1;
inline constexpr std::uint16_t mouse_hide_cursor = 2;
inline constexpr std::uint16_t mouse_press_information = 5;
inline constexpr std::uint16_t mouse_horizontal_range = 7;
inline constexpr std::uint16_t mouse_vertical_range = 8;
inline constexpr std::uint16_t mouse_left_button_only = 1;

// DOS direct console input: function 06h with DL = FFh.
inline constexpr std::uint8_t dos_direct_console = 0x06;
inline constexpr std::uint8_t direct_console_input = 0xFF;

// 1: the left button alone is down; the last press position is left in regs_out.x.cx / dx.
int16 poll_mouse_button();
// 1: a character was read; it is left in regs_out.h.al.
int16 poll_key();
// 1: a click or a key gave a command (command_code); also applies the keypad rules.
int16 read_command();
