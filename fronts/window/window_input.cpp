#include "fronts/window/window_input.h"

#include "machine/input/input_state.h"

namespace {

constexpr char32_t first_printable = 0x20;
constexpr char32_t last_printable = 0x7E;
constexpr char32_t first_half_width_katakana = 0xFF61;
constexpr char32_t last_half_width_katakana = 0xFF9F;
constexpr std::uint8_t first_katakana_code = 0xA1;

// Decodes one UTF-8 character at `text`, moving past it; U+FFFD for a broken one.
char32_t next_code_point(const char*& text)
{
    auto lead = static_cast<unsigned char>(*text++);
    if (lead < 0x80)
        return lead;
    int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
    if (extra == 0)
        return 0xFFFD;
    char32_t value = lead & (0x3F >> extra);
    for (int index = 0; index < extra; ++index) {
        auto byte = static_cast<unsigned char>(*text);
        if ((byte & 0xC0) != 0x80)
            return 0xFFFD;
        value = (value << 6) | (byte & 0x3F);
        ++text;
    }
    return value;
}

int clipped(int value, int last)
{
    return value < 0 ? 0 : value > last ? last : value;
}

void add_pointer(std::vector<WindowInput>& out, PointerAction action, PointerButtonName button, int window_x,
                 int window_y, int scale)
{
    WindowInput input;
    input.kind = WindowInputKind::pointer;
    input.action = action;
    input.button = button;
    window_to_screen_pixel(window_x, window_y, scale, input.x, input.y);
    out.push_back(input);
}

}

std::optional<std::uint8_t> console_code_of_key(SDL_Keycode key, Uint16 modifiers)
{
    switch (key) {
    case SDLK_UP:
        return key_cursor_up;
    case SDLK_DOWN:
        return key_cursor_down;
    case SDLK_LEFT:
        return key_cursor_left;
    case SDLK_BACKSPACE:
        return key_backspace;
    case SDLK_RIGHT:
        return key_cursor_right;
    case SDLK_RETURN:
        return key_return;
    case SDLK_KP_ENTER:
        return key_return;
    case SDLK_ESCAPE:
        return key_escape;
    case SDLK_TAB:
        return key_tab;
    default:
        break;
    }
    // Ctrl with a letter is that letter's control code (Ctrl+Z 1Ah), as on the console.
    bool control = (modifiers & KMOD_CTRL) != 0 && (modifiers & (KMOD_ALT | KMOD_GUI)) == 0;
    if (control && key >= SDLK_a && key <= SDLK_z)
        return static_cast<std::uint8_t>(key - SDLK_a + 1);
    return std::nullopt;
}

std::string console_codes_of_text(const char* utf8)
{
    std::string codes;
    while (*utf8) {
        char32_t character = next_code_point(utf8);
        if (character >= first_printable && character <= last_printable)
            codes += static_cast<char>(character);
        else if (character >= first_half_width_katakana && character <= last_half_width_katakana)
            codes += static_cast<char>(first_katakana_code + (character - first_half_width_katakana));
    }
    return codes;
}

void window_to_screen_pixel(int window_x, int window_y, int scale, int& x, int& y)
{
    if (scale < 1)
        scale = 1;
    // Floor division, so that a position left of or above the window stays outside the screen.
    int column = window_x >= 0 ? window_x / scale : -1;
    int row = window_y >= 0 ? window_y / scale : -1;
    x = clipped(column, pointer_width - 1);
    y = clipped(row, pointer_height - 1);
}

std::optional<PointerButtonName> pointer_button_of(Uint8 sdl_button)
{
    if (sdl_button == SDL_BUTTON_LEFT)
        return PointerButtonName::left;
    if (sdl_button == SDL_BUTTON_RIGHT)
        return PointerButtonName::right;
    return std::nullopt;
}

void translate_window_event(const SDL_Event& event, int scale, std::vector<WindowInput>& out)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        if (auto code = console_code_of_key(event.key.keysym.sym, event.key.keysym.mod)) {
            WindowInput input;
            input.code = *code;
            out.push_back(input);
        }
        break;
    case SDL_TEXTINPUT:
        for (char code : console_codes_of_text(event.text.text)) {
            WindowInput input;
            input.code = static_cast<std::uint8_t>(code);
            out.push_back(input);
        }
        break;
    case SDL_MOUSEMOTION:
        add_pointer(out, PointerAction::move, PointerButtonName::left, event.motion.x, event.motion.y, scale);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (auto button = pointer_button_of(event.button.button))
            add_pointer(out, event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::press : PointerAction::release, *button,
                        event.button.x, event.button.y, scale);
        break;
    case SDL_QUIT:
        out.push_back({WindowInputKind::close});
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            out.push_back({WindowInputKind::close});
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            out.push_back({WindowInputKind::redraw});
        break;
    default:
        break;
    }
}
