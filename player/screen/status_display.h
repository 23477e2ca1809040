// The information frame's changing contents: song status, greeting, farewell and the error box.
#pragma once
#include "player/files/player_state.h"

// Vertical-sync edges in about one second (57 frames).
inline constexpr int edges_per_second = 114;

void show_song_status();
// The four digits of the time field, minutes and seconds.
void show_play_time(int16 minutes, int16 seconds);
void show_greeting();
void show_farewell();
void show_player_error(int16 status);
