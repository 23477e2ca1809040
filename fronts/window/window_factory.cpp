// The window front's factory: the font and a trial window first, else the terminal or headless front.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fronts/fronts.h"
#include "fronts/window/window_front.h"

namespace {

// Opens and closes a hidden window, so that a display that cannot show one is found at start-up.
bool video_works(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for a window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer)
        error = std::string("a window cannot be drawn (") + SDL_GetError() + ")";
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return renderer != nullptr;
}

}

std::unique_ptr<WindowFront> open_window_front(std::string& error)
{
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
    if (!video_works(error))
        return nullptr;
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
