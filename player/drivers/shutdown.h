// Releases everything start_drivers put in place and gives the screen and console back.
#pragma once

void shut_down();
