#include "fronts/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int restore_capacity = 256;

volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t resize_requested = 0;
volatile sig_atomic_t restore_armed = 0;
int wake_pipe[2] = {-1, -1};
char restore_text[restore_capacity];
int restore_length = 0;
termios saved_modes;
bool modes_saved = false;

void wake()
{
    if (wake_pipe[1] >= 0) {
        char byte = 0;
        ssize_t ignored = write(wake_pipe[1], &byte, 1);
        (void)ignored;
    }
}

// Only async-signal-safe calls: the terminal back as it was, then the end.
void restore_terminal_by_force()
{
    if (restore_armed) {
        ssize_t ignored = write(STDOUT_FILENO, restore_text, restore_length);
        (void)ignored;
        if (modes_saved)
            tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
        restore_armed = 0;
    }
}

void on_stop_signal(int signal_number)
{
    // A hang-up often comes twice (from the terminal and from whoever closed it): only a second
    // interrupt or termination request means "now".
    if (stop_signal != 0 && signal_number != SIGHUP) {
        restore_terminal_by_force();
        _exit(128 + signal_number);
    }
    if (stop_signal != 0)
        return;
    stop_signal = signal_number;
    alarm(stop_grace_seconds);
    wake();
}

void on_grace_expired(int)
{
    restore_terminal_by_force();
    _exit(128 + (stop_signal ? stop_signal : SIGALRM));
}

void on_resize(int)
{
    resize_requested = 1;
    wake();
}

void on_crash(int signal_number)
{
    restore_terminal_by_force();
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void handle(int signal_number, void (*handler)(int))
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

}

void save_terminal_modes()
{
    if (!modes_saved && tcgetattr(STDIN_FILENO, &saved_modes) == 0)
        modes_saved = true;
}

void restore_saved_terminal_modes()
{
    if (modes_saved)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

void install_terminal_signals(const std::string& restore_bytes)
{
    restore_length = static_cast<int>(restore_bytes.size() < restore_capacity ? restore_bytes.size()
                                                                              : restore_capacity);
    std::memcpy(restore_text, restore_bytes.data(), restore_length);
    if (wake_pipe[0] >= 0)
        return;
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT})
        handle(signal_number, on_stop_signal);
    handle(SIGALRM, on_grace_expired);
    handle(SIGWINCH, on_resize);
    for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        handle(signal_number, on_crash);
}

void set_forced_restore_armed(bool armed)
{
    restore_armed = armed ? 1 : 0;
}

int signal_wake_descriptor()
{
    return wake_pipe[0];
}

void drain_signal_wakes()
{
    char buffer[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

int pending_stop_signal()
{
    return stop_signal;
}

void request_stop()
{
    if (stop_signal == 0) {
        stop_signal = SIGHUP;
        alarm(stop_grace_seconds);
    }
}

void extend_stop_grace()
{
    if (stop_signal != 0)
        alarm(shutdown_grace_seconds);
}

bool take_resize_request()
{
    if (!resize_requested)
        return false;
    resize_requested = 0;
    return true;
}
