// The play clock: seconds of the running song counted from the DOS clock, and the fade wait.
#pragma once
#include "player/files/player_state.h"

// Retrace edges the player waits after "/f" for each unit of fade_time: about 0.505 s.
inline constexpr int retrace_edges_per_fade_unit = 57;

// The play second at which the fade begins, from the PlaySettings as they stand.
int16 compute_fade_start_time();
int16 count_play_time();
void sync_play_clock();
void wait_fade();
