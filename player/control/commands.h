// The loop's state at its start and the commands it carries out while polling.
#pragma once
#include "player/files/player_state.h"

void init_player_state();
void carry_out_command(int16 code);
// The song that the last successful start began (the loop's own, not shared).
extern int16 playing_song;
