// The terminal front: shows the machine in a Linux terminal and feeds it keys and clicks.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "fronts/fronts.h"
#include "fronts/terminal/terminal_input.h"
#include "fronts/terminal/terminal_machine.h"
#include "fronts/terminal/terminal_pacing.h"
#include "fronts/terminal/terminal_session.h"
#include "fronts/terminal/terminal_signals.h"
#include "machine/base/clock.h"
#include "machine/input/user_requests.h"
#include "machine/system/front.h"
#include "machine/system/machine.h"

namespace {

// Pixel at the centre of a text cell, where a click on that cell lands.
constexpr int cell_width_pixels = 8;
constexpr int cell_height_pixels = 16;
constexpr int input_chunk = 256;
// Only one stop reaches the machine: a second stop signal ends the run in the signal handler.
constexpr int stopped_again_status = 130;

// `timeout_us` becomes `until_us` when that comes sooner (-1 is no timeout).
void shorten_timeout(std::int64_t& timeout_us, std::int64_t until_us)
{
    if (until_us < 0)
        until_us = 0;
    if (timeout_us < 0 || until_us < timeout_us)
        timeout_us = until_us;
}

void write_all(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

class TerminalFront;
TerminalFront* active_front = nullptr;

class TerminalFront final : public Front {
public:
    TerminalFront()
    {
        active_front = this;
        save_terminal_modes();
        std::atexit([] {
            if (active_front)
                active_front->give_terminal_back();
        });
        previous_terminate = std::set_terminate([] {
            if (active_front)
                active_front->give_terminal_back();
            if (previous_terminate)
                previous_terminate();
            std::abort();
        });
    }

    ~TerminalFront() override
    {
        give_terminal_back();
        if (active_front == this)
            active_front = nullptr;
    }

    void deliver_input(Machine& machine) override
    {
        follow_signals();
        read_terminal();
        settle_stale_escape(decoder, host_clock_us(), events);
        feed_held_events(machine);
        if (pending_stop_signal() != 0 && !stop_passed_on) {
            stop_passed_on = true;
            user_asked_to_stop(machine, stopped_again_status, "terminal front: stopped again; ending at once");
        }
        repeat_stop_key(machine);
    }

    bool wait_for_input(Machine& machine, std::optional<MachineTime> deadline) override
    {
        if (pending_stop_signal() != 0 && (!stop_passed_on || user_rules_wait_us(machine, false) == 0))
            return true;
        std::int64_t timeout_us = -1;
        if (deadline) {
            timeout_us = *deadline - clock_now(machine.clock);
            if (timeout_us <= 0)
                return true;
        }
        // A program that goes on to wait a while has finished drawing: its screen goes out now.
        if (pacing.pending && (timeout_us < 0 || timeout_us >= burst_settle_us))
            paint();
        if (deadline) {
            if (machine.clock.kind == ClockKind::virtual_time) {
                // Virtual time runs ahead when nothing is typed.
                if (!input_waiting(0))
                    clock_advance_to(machine.clock, *deadline);
                return true;
            }
        }
        std::int64_t now = host_clock_us();
        if (pacing.pending)
            shorten_timeout(timeout_us, pacing_wait_us(pacing, now));
        if (std::int64_t settle = escape_settle_time(decoder); settle >= 0)
            shorten_timeout(timeout_us, settle - now);
        if (std::int64_t rules = user_rules_wait_us(machine, !events.empty()); rules >= 0)
            shorten_timeout(timeout_us, rules);
        if (timeout_us < 0 && !reading_terminal())
            return false;  // no terminal to read and no time to wait for: nothing can arrive
        input_waiting(timeout_us);
        return true;
    }

    void present(Machine& machine) override
    {
        follow_signals();
        if (!session.full_screen)
            return;
        // The painter also redraws after a resize, when the display itself is unchanged.
        std::int64_t now = host_clock_us();
        bool changed = read_machine_screen(machine, screen) || !session.painter.shadow_valid;
        if ((changed && pacing_change(pacing, now)) || pacing_due(pacing, now))
            paint();
    }

    void set_full_screen(Machine& machine, bool on) override
    {
        if (on) {
            enter_full_screen(session);
            pacing.first_screen = true;
            if (session.failed)
                request_stop();  // nothing can be shown: POWER, so that the program ends in order
            present(machine);
        } else {
            leave_full_screen(session);
            flush_held_output();
            extend_stop_grace();
        }
    }

    void write_host_stream(int fd, std::string_view text) override
    {
        if (session.full_screen) {
            held_output.emplace_back(fd, std::string(text));
            return;
        }
        write_all(fd, text.data(), text.size());
    }

    void shut_down(Machine& machine) override
    {
        (void)machine;
        give_terminal_back();
    }

    void give_terminal_back()
    {
        leave_full_screen(session);
        flush_held_output();
    }

private:
    bool reading_terminal() const { return session.full_screen && !terminal_closed; }

    void paint()
    {
        paint_grid(session.painter, screen.grid);
        pacing_sent(pacing);
    }

    // Polls the terminal (while it is ours) and the signal pipe; timeout -1 waits for ever.
    bool input_waiting(std::int64_t timeout_us)
    {
        pollfd descriptors[2];
        int count = 0;
        if (reading_terminal())
            descriptors[count++] = {STDIN_FILENO, POLLIN, 0};
        if (signal_wake_descriptor() >= 0)
            descriptors[count++] = {signal_wake_descriptor(), POLLIN, 0};
        timespec timeout;
        timespec* timeout_pointer = nullptr;
        if (timeout_us >= 0) {
            timeout.tv_sec = timeout_us / 1'000'000;
            timeout.tv_nsec = (timeout_us % 1'000'000) * 1000;
            timeout_pointer = &timeout;
        }
        int ready = ppoll(descriptors, count, timeout_pointer, nullptr);
        return ready > 0;
    }

    void read_terminal()
    {
        if (!reading_terminal())
            return;
        unsigned char buffer[input_chunk];
        for (;;) {
            pollfd descriptor = {STDIN_FILENO, POLLIN, 0};
            if (poll(&descriptor, 1, 0) <= 0)
                return;
            if ((descriptor.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                return;
            ssize_t length = read(STDIN_FILENO, buffer, sizeof buffer);
            if (length < 0 && errno == EINTR)
                continue;
            if (length <= 0) {
                // The terminal went away: end as after a hang-up.
                terminal_closed = true;
                request_stop();
                return;
            }
            decode_terminal_bytes(decoder, buffer, static_cast<int>(length), host_clock_us(), events);
        }
    }

    void follow_signals()
    {
        drain_signal_wakes();
        if (take_resize_request() && session.full_screen)
            follow_window_size(session);
    }

    // Feeds what came in, in order; a release that follows its press too closely waits, so that a
    // program polling the button state sees the press (a quick tap arrives in one read).
    void feed_held_events(Machine& machine)
    {
        std::size_t fed = 0;
        while (fed < events.size() && feed(machine, events[fed]))
            ++fed;
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(fed));
    }

    // False when the machine holds a release back.
    bool feed(Machine& machine, const TerminalInput& input)
    {
        if (input.kind == InputKind::key) {
            feed_machine_key(machine, input.code);
            return true;
        }
        int column = 0;
        int row = 0;
        bool inside = terminal_cell_to_screen(session.painter, input.column, input.row, column, row);
        if (!inside || session.painter.notice_shown) {
            if (input.kind == InputKind::pointer_press)
                return true;  // a click beside the screen, or on the size notice, touches nothing
            column = column < 0 ? 0 : (column >= screen_columns ? screen_columns - 1 : column);
            row = row < 0 ? 0 : (row >= screen_rows ? screen_rows - 1 : row);
        }
        return feed_machine_pointer(machine, input.kind, input.button,
                                    column * cell_width_pixels + cell_width_pixels / 2,
                                    row * cell_height_pixels + cell_height_pixels / 2);
    }

    void flush_held_output()
    {
        for (const auto& [fd, text] : held_output)
            write_all(fd, text.data(), text.size());
        held_output.clear();
    }

    static inline std::terminate_handler previous_terminate = nullptr;

    TerminalSession session;
    InputDecoder decoder;
    std::vector<TerminalInput> events;
    ScreenReader screen;
    PaintPacing pacing;
    std::vector<std::pair<int, std::string>> held_output;
    bool stop_passed_on = false;
    bool terminal_closed = false;
};

}

std::unique_ptr<Front> make_terminal_front()
{
    return std::make_unique<TerminalFront>();
}
