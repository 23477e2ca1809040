// Finds out, before the program starts, whether a window can be shown here at all.
#pragma once
#include <string>

// The longest the trial of a display may take; a display that does not answer by then is given up.
inline constexpr int display_trial_limit_ms = 1000;

// Tries SDL_VIDEODRIVER when the user named one, else the drivers whose display the environment
// names (x11 for DISPLAY, wayland for WAYLAND_DISPLAY): SDL's own fall-backs draw into nothing.
// Opens and closes a hidden window in a child process, so that a display that never answers
// costs at most display_trial_limit_ms and the display libraries' complaints stay out of the
// terminal. On success SDL is pinned to the driver that worked; else `reason` says why not.
bool window_can_be_shown(std::string& reason);
