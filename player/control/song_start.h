// The loop's steps that run the driver program: start a song, fade into the next, stop.
#pragma once
#include "player/files/player_state.h"

// 1: the song started; 0: the start failed (error box shown) or there was nothing to start.
int16 start_song();
void fade_and_advance();
void stop_song();
// What remaining_count holds: songs not yet drawn in random order, else songs after the selected one.
int16 songs_left();
