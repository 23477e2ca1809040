// The DOS clock's seconds value (get time, int 21h function 2Ch), as the play clock and the draw use it.
#pragma once
#include "player/files/player_state.h"

int16 dos_clock_seconds();
