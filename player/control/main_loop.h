// The player loop: draws the panel, plays the list and carries out commands until POWER.
#pragma once

void run_player_loop();
