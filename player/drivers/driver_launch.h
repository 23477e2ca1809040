// Starts the music driver and its companions and proves the driver stayed resident.
#pragma once
#include "player/files/player_state.h"

// Returns only with the driver resident, the music directory current and the screen prepared;
// otherwise undoes its own work and ends the program with status 255.
void start_drivers();
// 1: remember the current drive and directory and enter music_dir; any other value: go back.
void switch_music_dir(int16 enter);
