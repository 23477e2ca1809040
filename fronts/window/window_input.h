// Turns SDL keyboard, pointer and window events into PC-9801 console codes and 640x400 pointer events.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/base/pc98.h"
#include "machine/input/input.h"

enum class WindowInputKind : std::uint8_t { key, pointer, close, redraw };

struct WindowInput {
    WindowInputKind kind = WindowInputKind::key;
    std::uint8_t code = 0;  // key: the console code
    PointerAction action = PointerAction::move;
    PointerButtonName button = PointerButtonName::left;
    int x = 0;  // pointer: pixel of the 640x400 screen
    int y = 0;
};

// The console code of a key that SDL reports as a key press (not as text), if it has one.
std::optional<std::uint8_t> console_code_of_key(SDL_Keycode key, Uint16 modifiers);
// The console codes of typed text (UTF-8): ASCII as it is, half-width katakana as its ANK code;
// other characters have no single-byte code and are left out.
std::string console_codes_of_text(const char* utf8);
// A position in window pixels as a pixel of the 640x400 screen, clipped to it.
void window_to_screen_pixel(int window_x, int window_y, int scale, int& x, int& y);
// The machine's button for an SDL button number, if it is the left or right one.
std::optional<PointerButtonName> pointer_button_of(Uint8 sdl_button);

// Appends what `event` means to the machine (nothing for events it ignores).
void translate_window_event(const SDL_Event& event, int scale, std::vector<WindowInput>& out);
