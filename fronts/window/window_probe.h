// Finds out, before the program starts, whether a window can be shown here at all.
#pragma once
#include <string>
#include <vector>

// The longest the trial of a display may take; a display that does not answer by then is given up.
inline constexpr int display_trial_limit_ms = 1000;

// The SDL video drivers worth trying: SDL_VIDEODRIVER when the user named one, else those whose
// display the environment names (x11 for DISPLAY, wayland for WAYLAND_DISPLAY). SDL's own
// fall-back drivers draw into nothing, so they are never chosen for the user.
std::vector<std::string> video_driver_candidates();

// Opens and closes a hidden window in a child process, so that a display that never answers
// costs at most display_trial_limit_ms and the display libraries' complaints stay out of the
// terminal. On success SDL is pinned to the driver that worked; else `reason` says why not.
bool window_can_be_shown(std::string& reason);
