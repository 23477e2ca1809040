// The play clock: seconds of the running song counted from the DOS clock, and the fade wait.
#pragma once
#include "player/files/player_state.h"

// Vertical-sync edges per second of fade.
inline constexpr int fade_edges_per_second = 57;

// The play second at which the fade begins, from the PlaySettings as they stand.
int16 compute_fade_start_time();
int16 count_play_time();
void sync_play_clock();
void wait_fade();
