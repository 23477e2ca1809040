// How many window pixels one screen pixel takes: PC98_WINDOW_SCALE, or the largest that fits the desktop.
#pragma once
#include <string>

inline constexpr int largest_window_scale = 8;

// The scale named by `text` (a whole number 1..8); 0 when it is not one.
int scale_from_text(const char* text);
// The largest whole scale at which a 640x400 window and its frame fit in `width` x `height`; at least 1.
int fitting_scale(int width, int height);
// PC98_WINDOW_SCALE when valid (a notice in `notice` when it is set but not valid),
// else the fitting scale of the first display's usable area. SDL video must be started.
int choose_window_scale(std::string& notice);
