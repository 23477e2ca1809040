#include "fronts/window/window_front.h"

#include <cerrno>
#include <cstdio>

#include "fronts/window/window_scale.h"
#include "fronts/window/window_style.h"
#include "machine/base/clock.h"
#include "machine/input/input.h"
#include "machine/input/user_requests.h"
#include "machine/system/machine.h"

namespace {

std::uint64_t now_ms()
{
    return SDL_GetTicks64();
}

std::string window_title()
{
    return std::string("PC-9801 - ") + program_invocation_short_name;
}

// Milliseconds from machine time `now` to `deadline`, rounded up so the wait never ends early.
std::int64_t milliseconds_until(MachineTime now, MachineTime deadline)
{
    MachineTime left = deadline - now;
    return left <= 0 ? 0 : (left + 999) / 1000;
}

std::int64_t earlier(std::int64_t timeout, std::int64_t other)
{
    if (other < 0)
        return timeout;
    return timeout < 0 || other < timeout ? other : timeout;
}

}

WindowFront::WindowFront(GlyphFont font) : font_(std::move(font))
{
    picture_ = SDL_CreateRGBSurfaceWithFormat(0, screen_width_pixels, screen_height_pixels, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
}

WindowFront::~WindowFront()
{
    close_window();
    if (picture_)
        SDL_FreeSurface(picture_);
}

bool WindowFront::open_window(Machine& machine)
{
    if (!video_started_) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "window front: the window cannot be opened: %s\n", SDL_GetError());
            return false;
        }
        video_started_ = true;
    }
    std::string notice;
    scale_ = choose_window_scale(notice);
    if (!notice.empty())
        std::fprintf(stderr, "window front: %s\n", notice.c_str());
    window_ = SDL_CreateWindow(window_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               screen_width_pixels * scale_, screen_height_pixels * scale_, SDL_WINDOW_SHOWN);
    if (window_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     screen_width_pixels, screen_height_pixels);
    if (!texture_ || !picture_) {
        std::fprintf(stderr, "window front: the window cannot be opened: %s\n", SDL_GetError());
        close_window();
        return false;
    }
    SDL_StartTextInput();
    SDL_RaiseWindow(window_);
    painter_.shadow_valid = false;
    cursor_shown_ = -1;
    picture_stale_ = true;
    inputs_.clear();
    close_requests_ = 0;
    present(machine);
    return true;
}

void WindowFront::close_window()
{
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (video_started_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_started_ = false;
    }
}

void WindowFront::set_full_screen(Machine& machine, bool on)
{
    if (on == window_open())
        return;
    if (!on) {
        close_window();
        return;
    }
    if (!open_window(machine)) {
        // Without a window no key can arrive: a stop request lets the program end by its own shutdown.
        std::fprintf(stderr, "window front: giving the program the Esc key so that it ends\n");
        user_asked_to_stop(machine, window_closed_twice_status, "window front: no window; ending at once");
    }
}

void WindowFront::shut_down(Machine& machine)
{
    (void)machine;
    close_window();
}

bool WindowFront::blink_phase_on() const
{
    return (now_ms() / blink_half_period_ms) % 2 == 0;
}

void WindowFront::show_picture()
{
    SDL_UpdateTexture(texture_, nullptr, picture_->pixels, picture_->pitch);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    picture_stale_ = false;
}

void WindowFront::present(Machine& machine)
{
    if (!window_open())
        return;
    if (display_changed(display_copy_, machine.display))
        read_window_screen(machine.display, view_, grid_);
    if (paint_grid(painter_, picture_, font_, grid_, blink_phase_on()))
        picture_stale_ = true;
    int cursor = machine.input.pointer.cursor_shown ? SDL_ENABLE : SDL_DISABLE;
    if (cursor != cursor_shown_) {
        SDL_ShowCursor(cursor);
        cursor_shown_ = cursor;
    }
    if (picture_stale_)
        show_picture();
}

void WindowFront::handle_close(Machine& machine)
{
    ++close_requests_;
    user_asked_to_stop(machine, window_closed_twice_status,
                       "window front: the window was closed again; ending at once");
}

void WindowFront::feed_waiting_inputs(Machine& machine)
{
    while (!inputs_.empty()) {
        WindowInput input = inputs_.front();
        if (input.kind == WindowInputKind::pointer &&
            !user_pointer_event(machine, input.action, input.button, input.x, input.y))
            return;  // the release waits until the press has been seen for a moment
        inputs_.erase(inputs_.begin());
        switch (input.kind) {
        case WindowInputKind::key:
            keyboard_feed(machine, input.code);
            break;
        case WindowInputKind::pointer:
            break;
        case WindowInputKind::redraw:
            picture_stale_ = true;
            break;
        case WindowInputKind::close:
            handle_close(machine);
            break;
        }
    }
}

void WindowFront::deliver_input(Machine& machine)
{
    if (!window_open())
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translate_window_event(event, scale_, inputs_);
    feed_waiting_inputs(machine);
    repeat_stop_key(machine);
    if (picture_stale_)
        show_picture();
}

std::int64_t WindowFront::own_timeout_ms(const Machine& machine)
{
    std::int64_t timeout = -1;
    if (grid_blinks(grid_))
        timeout = static_cast<std::int64_t>(blink_half_period_ms - now_ms() % blink_half_period_ms);
    if (std::int64_t rules = user_rules_wait_us(machine, !inputs_.empty()); rules >= 0)
        timeout = earlier(timeout, (rules + 999) / 1000);
    return timeout;
}

bool WindowFront::wait_for_input(Machine& machine, std::optional<MachineTime> deadline)
{
    if (!window_open()) {
        if (!deadline)
            return false;  // no window to type into and no time to wait for: nothing can arrive
        clock_advance_to(machine.clock, *deadline);
        return true;
    }
    for (;;) {
        if (SDL_PollEvent(nullptr) == 1)
            return true;
        std::int64_t timeout = -1;
        if (deadline) {
            if (machine.clock.kind == ClockKind::virtual_time) {
                // Virtual time runs ahead when nothing is typed.
                clock_advance_to(machine.clock, *deadline);
                return true;
            }
            timeout = milliseconds_until(clock_now(machine.clock), *deadline);
            if (timeout == 0)
                return true;
        }
        std::int64_t own = own_timeout_ms(machine);
        bool front_first = own >= 0 && (timeout < 0 || own < timeout);
        if (front_first)
            timeout = own;
        int arrived = timeout < 0 ? SDL_WaitEvent(nullptr) : SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout));
        if (arrived == 1)
            return true;
        if (!front_first)
            return true;  // the deadline came
        if (!inputs_.empty() || user_stop_asked(machine))
            return true;   // a held release or the repeated stop key is due
        present(machine);  // the blink turned
    }
}
