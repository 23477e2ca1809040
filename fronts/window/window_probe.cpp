#include "fronts/window/window_probe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char success_word[] = "ok";
constexpr int child_output_limit = 512;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool user_named_driver()
{
    return !environment("SDL_VIDEODRIVER").empty();
}

// What a failed trial of `driver` means to the user.
std::string driver_failure(const std::string& driver, const std::string& sdl_error)
{
    if (user_named_driver())
        return "no display for a window (SDL_VIDEODRIVER=" + driver + ": " + sdl_error + ")";
    if (driver == "x11")
        return "the X display \"" + environment("DISPLAY") + "\" cannot be opened";
    if (driver == "wayland")
        return "the Wayland display \"" + environment("WAYLAND_DISPLAY") + "\" cannot be opened";
    return "no display for a window (" + driver + ": " + sdl_error + ")";
}

// The child's side: one line, "ok DRIVER" or the reason.
std::string try_drivers(const std::vector<std::string>& drivers)
{
    std::string reason;
    for (const std::string& driver : drivers) {
        if (!user_named_driver())
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (reason.empty())
                reason = driver_failure(driver, SDL_GetError());
            continue;
        }
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
        if (!renderer && reason.empty())
            reason = std::string("a window cannot be drawn (") + SDL_GetError() + ")";
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (renderer)
            return std::string(success_word) + " " + driver;
    }
    return reason;
}

[[noreturn]] void run_trial(int output, const std::vector<std::string>& drivers)
{
    int null_device = open("/dev/null", O_WRONLY);
    if (null_device >= 0) {
        dup2(null_device, STDOUT_FILENO);
        dup2(null_device, STDERR_FILENO);
    }
    std::string line = try_drivers(drivers);
    ssize_t written = write(output, line.data(), line.size());
    _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
}

std::int64_t monotonic_ms()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Everything the child writes until it closes its end; false when the time limit came first.
bool read_trial(int input, std::string& line)
{
    std::int64_t give_up_at = monotonic_ms() + display_trial_limit_ms;
    char buffer[child_output_limit];
    for (;;) {
        std::int64_t left = give_up_at - monotonic_ms();
        if (left <= 0)
            return false;
        pollfd descriptor = {input, POLLIN, 0};
        int ready = poll(&descriptor, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        ssize_t length = read(input, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return true;
        if (line.size() < child_output_limit)
            line.append(buffer, static_cast<std::size_t>(length));
    }
}

// The drivers worth trying, in order.
std::vector<std::string> video_driver_candidates()
{
    if (user_named_driver())
        return {environment("SDL_VIDEODRIVER")};
    std::vector<std::string> drivers;
    if (!environment("DISPLAY").empty())
        drivers.push_back("x11");
    if (!environment("WAYLAND_DISPLAY").empty())
        drivers.push_back("wayland");
    return drivers;
}

std::string display_names()
{
    std::string names;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        std::string value = environment(name);
        if (!value.empty())
            names += (names.empty() ? "" : ", ") + std::string(name) + "=" + value;
    }
    return names;
}

}

bool window_can_be_shown(std::string& reason)
{
    std::vector<std::string> drivers = video_driver_candidates();
    if (drivers.empty()) {
        reason = "no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        reason = std::string("the display cannot be tried (") + std::strerror(errno) + ")";
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        reason = std::string("the display cannot be tried (") + std::strerror(errno) + ")";
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        run_trial(channel[1], drivers);
    }
    close(channel[1]);
    std::string line;
    bool answered = read_trial(channel[0], line);
    close(channel[0]);
    if (!answered)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answered) {
        reason = "the display (" + display_names() + ") did not answer within a second";
        return false;
    }
    std::string prefix = std::string(success_word) + " ";
    if (line.rfind(prefix, 0) != 0) {
        reason = line.empty() ? "the display trial ended without an answer" : line;
        return false;
    }
    // The program's own video start takes the driver that worked, and tries no other.
    if (!user_named_driver())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, line.substr(prefix.size()).c_str());
    return true;
}
