// The window front's factory: a trial window and the font first, else the terminal or headless front.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fronts/fronts.h"
#include "fronts/window/window_front.h"
#include "fronts/window/window_probe.h"

std::unique_ptr<WindowFront> open_window_front(std::string& error)
{
    if (!window_can_be_shown(error))
        return nullptr;
    GlyphFont font;
    std::string font_error;
    std::string font_path;
    if (!load_window_font(font, font_error, font_path)) {
        error = "the font is missing (" + font_error + "); install the Debian package unifont";
        return nullptr;
    }
    // Closing the window is the program's POWER key, not the end of SDL.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    return std::make_unique<WindowFront>(std::move(font));
}

std::unique_ptr<Front> make_window_front(const MachineConfig& config)
{
    std::string error;
    if (auto front = open_window_front(error))
        return front;
    bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && config.scenario_path.empty();
    std::fprintf(stderr, "window front: %s; running %s\n", error.c_str(),
                 terminal ? "in the terminal instead" : "headless instead");
    return terminal ? make_terminal_front() : make_headless_front(config);
}
