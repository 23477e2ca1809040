// The window front: shows the machine in an SDL window while the console is full screen.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fronts/window/window_cells.h"
#include "fronts/window/window_font.h"
#include "fronts/window/window_input.h"
#include "fronts/window/window_painter.h"
#include "machine/system/front.h"

// The status of a run ended by closing the window a second time.
inline constexpr int window_closed_twice_status = 130;

class WindowFront final : public Front {
public:
    explicit WindowFront(GlyphFont font);
    ~WindowFront() override;

    void deliver_input(Machine& machine) override;
    bool wait_for_input(Machine& machine, std::optional<MachineTime> deadline) override;
    void present(Machine& machine) override;
    void set_full_screen(Machine& machine, bool on) override;
    void shut_down(Machine& machine) override;

    bool window_open() const { return window_ != nullptr; }
    SDL_Window* window() const { return window_; }
    int scale() const { return scale_; }
    // The 640x400 picture the window shows, scaled.
    SDL_Surface* picture() const { return picture_; }
    int close_requests() const { return close_requests_; }

private:
    bool open_window(Machine& machine);
    void close_window();
    void show_picture();
    void feed_waiting_inputs(Machine& machine);
    void handle_close(Machine& machine);
    bool blink_phase_on() const;
    // Milliseconds until the front has something to do by itself; -1 when nothing.
    std::int64_t own_timeout_ms(const Machine& machine);

    GlyphFont font_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* picture_ = nullptr;
    bool video_started_ = false;
    int scale_ = 1;
    DisplayCopy display_copy_;
    ScreenView view_;
    WindowGrid grid_;
    WindowPainter painter_;
    bool picture_stale_ = true;
    int cursor_shown_ = -1;
    std::vector<WindowInput> inputs_;
    int close_requests_ = 0;
};

// Loads the font and proves that SDL can open a window; nullptr with `error` saying why not.
std::unique_ptr<WindowFront> open_window_front(std::string& error);
