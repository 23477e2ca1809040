#include "fronts/window/window_scale.h"

#include <SDL.h>

#include <cstdlib>

#include "fronts/window/window_painter.h"
#include "machine/system/setting_names.h"

namespace {

// Room left for the window's title bar and borders.
constexpr int frame_allowance_pixels = 48;

}

int scale_from_text(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    int value = 0;
    for (const char* digit = text; *digit; ++digit) {
        if (*digit < '0' || *digit > '9')
            return 0;
        value = value * 10 + (*digit - '0');
        if (value > largest_window_scale)
            return 0;
    }
    return value >= 1 ? value : 0;
}

int fitting_scale(int width, int height)
{
    int scale = largest_window_scale;
    while (scale > 1 &&
           (screen_width_pixels * scale > width || screen_height_pixels * scale + frame_allowance_pixels > height))
        --scale;
    return scale;
}

int choose_window_scale(std::string& notice)
{
    const char* wanted = std::getenv(setting_name::window_scale);
    if (wanted && *wanted) {
        if (int scale = scale_from_text(wanted))
            return scale;
        notice = std::string(setting_name::window_scale) + "=" + wanted + " is not a whole number from 1 to " +
                 std::to_string(largest_window_scale) + "; the window takes the size that fits the desktop";
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    return fitting_scale(usable.w, usable.h);
}
