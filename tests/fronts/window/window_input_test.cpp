// SDL events as the machine's console codes and pointer events, and the window scale.
#include <gtest/gtest.h>

#include <vector>

#include "fronts/window/window_input.h"
#include "fronts/window/window_scale.h"

namespace {

TEST(WindowKeys, KeysBecomeConsoleCodes)
{
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        int code;  // -1: no code
    };
    // clang-format off
    const Case cases[] = {
        {SDLK_UP, 0, 0x0B},          {SDLK_DOWN, 0, 0x0A},       {SDLK_LEFT, 0, 0x08},
        {SDLK_BACKSPACE, 0, 0x08},   {SDLK_RIGHT, 0, 0x0C},      {SDLK_RETURN, 0, 0x0D},
        {SDLK_KP_ENTER, 0, 0x0D},    {SDLK_ESCAPE, 0, 0x1B},     {SDLK_TAB, 0, 0x09},
        {SDLK_z, KMOD_LCTRL, 0x1A},  {SDLK_a, KMOD_RCTRL, 0x01}, {SDLK_c, KMOD_LCTRL, 0x03},
        {SDLK_UP, KMOD_LSHIFT, 0x0B},
        // Printable keys come as text, not here; Ctrl with Alt is AltGr text, function keys have no code.
        {SDLK_z, 0, -1},             {SDLK_1, 0, -1},            {SDLK_SPACE, 0, -1},
        {SDLK_z, KMOD_LCTRL | KMOD_RALT, -1},                    {SDLK_F1, 0, -1},
        {SDLK_HOME, 0, -1},          {SDLK_1, KMOD_LCTRL, -1},
    };
    // clang-format on
    for (const Case& test : cases) {
        auto code = console_code_of_key(test.key, test.modifiers);
        if (test.code < 0)
            EXPECT_FALSE(code.has_value()) << SDL_GetKeyName(test.key) << " " << test.modifiers;
        else
            EXPECT_EQ(code.value_or(0xFF), test.code) << SDL_GetKeyName(test.key) << " " << test.modifiers;
    }
}

TEST(WindowKeys, TypedTextBecomesSingleByteCodes)
{
    struct Case {
        const char* text;
        std::string codes;
    };
    // clang-format off
    const Case cases[] = {
        {"a", "a"},
        {"+,. 09", "+,. 09"},
        {"~", "~"},
        {"ｱﾝ", "\xB1\xDD"},    // half-width katakana as their ANK codes
        {"｡ﾟ", "\xA1\xDF"},    // the ends of that block
        {"é漢字", ""},          // no single-byte code
        {"x\xC3", "x"},         // a cut-off character is left out
        {"\x7F", ""},
    };
    // clang-format on
    for (const Case& test : cases)
        EXPECT_EQ(console_codes_of_text(test.text), test.codes) << test.text;
}

TEST(WindowPointer, WindowPixelsAreDividedByTheScaleAndClipped)
{
    struct Case {
        int window_x, window_y, scale;
        int x, y;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 1, 0, 0},          {639, 399, 1, 639, 399},  {200, 100, 2, 100, 50}, {201, 101, 2, 100, 50},
        {1279, 799, 2, 639, 399}, {1280, 800, 2, 639, 399}, {-3, -1, 2, 0, 0},      {900, 90, 3, 300, 30},
        {5000, 5, 1, 639, 5},     {10, 10, 0, 10, 10},
    };
    // clang-format on
    for (const Case& test : cases) {
        int x = -1, y = -1;
        window_to_screen_pixel(test.window_x, test.window_y, test.scale, x, y);
        EXPECT_EQ(x, test.x) << test.window_x << "/" << test.scale;
        EXPECT_EQ(y, test.y) << test.window_y << "/" << test.scale;
    }
}

SDL_Event button_event(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

TEST(WindowPointer, ButtonsAndMotionBecomePointerEvents)
{
    std::vector<WindowInput> inputs;
    translate_window_event(button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 150), 3, inputs);
    translate_window_event(button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 15), 3, inputs);
    translate_window_event(button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 30, 15), 3, inputs);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 63;
    motion.motion.y = 33;
    translate_window_event(motion, 3, inputs);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].kind, WindowInputKind::pointer);
    EXPECT_EQ(inputs[0].action, PointerAction::press);
    EXPECT_EQ(inputs[0].button, PointerButtonName::left);
    EXPECT_EQ(inputs[0].x, 100);
    EXPECT_EQ(inputs[0].y, 50);
    EXPECT_EQ(inputs[1].action, PointerAction::release);
    EXPECT_EQ(inputs[1].button, PointerButtonName::right);
    EXPECT_EQ(inputs[1].x, 10);
    EXPECT_EQ(inputs[2].action, PointerAction::move);
    EXPECT_EQ(inputs[2].x, 21);
    EXPECT_EQ(inputs[2].y, 11);
}

TEST(WindowEvents, ClosingAndExposingTheWindow)
{
    std::vector<WindowInput> inputs;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    translate_window_event(event, 1, inputs);
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    translate_window_event(event, 1, inputs);
    event.window.event = SDL_WINDOWEVENT_MOVED;
    translate_window_event(event, 1, inputs);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    translate_window_event(quit, 1, inputs);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].kind, WindowInputKind::close);
    EXPECT_EQ(inputs[1].kind, WindowInputKind::redraw);
    EXPECT_EQ(inputs[2].kind, WindowInputKind::close);
}

TEST(WindowScale, ScaleTextAndFittingScale)
{
    struct TextCase {
        const char* text;
        int scale;
    };
    const TextCase texts[] = {{"1", 1},  {"2", 2},  {"8", 8},  {"0", 0},  {"9", 0},           {"", 0},
                              {"2x", 0}, {"-1", 0}, {" 2", 0}, {"02", 2}, {"100000000000", 0}};
    for (const TextCase& test : texts)
        EXPECT_EQ(scale_from_text(test.text), test.scale) << test.text;
    EXPECT_EQ(scale_from_text(nullptr), 0);

    struct FitCase {
        int width, height, scale;
    };
    const FitCase fits[] = {{1920, 1080, 2}, {1920, 1200, 2}, {2560, 1440, 3}, {3840, 2160, 5},
                            {1280, 848, 2},  {1280, 847, 1},  {800, 600, 1},   {320, 200, 1}};
    for (const FitCase& test : fits)
        EXPECT_EQ(fitting_scale(test.width, test.height), test.scale) << test.width << "x" << test.height;
}

}
