// Random order without repeats: the roulette animation and the draw of an unplayed song.
#pragma once

void reset_random_history();
void pick_random_song();
