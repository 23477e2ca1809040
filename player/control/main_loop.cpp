// The player loop: draw, then turns of start, polling and action until POWER.
#include "player/control/main_loop.h"

void run_player_loop()
{
}
