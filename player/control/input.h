// Mouse clicks and keys turned into commands for the main loop.
#pragma once
#include "player/files/player_state.h"

// 1: the left button alone is down; the last press position is left in regs_out.x.cx / dx.
int16 poll_mouse_button();
// 1: a character was read; it is left in regs_out.h.al.
int16 poll_key();
// 1: a click or a key gave a command (command_code); also applies the keypad rules.
int16 read_command();
