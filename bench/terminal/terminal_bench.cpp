// Runs a program on a pseudo-terminal of 80x25 as a person would, and measures the terminal front:
// idle CPU while a song plays, bytes written per clock tick, and the time from a key to its redraw.
// Usage: terminal_bench PROGRAM [ARGUMENTS...]   (environment passed through)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double idle_seconds = 30;
constexpr double stopped_seconds = 10;
constexpr int key_presses = 10;

double now_seconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Reads what the program writes until `until` (monotonic seconds); returns the bytes.
std::string read_until(int terminal, double until)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        double left = until - now_seconds();
        if (left <= 0)
            return bytes;
        pollfd descriptor = {terminal, POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(left * 1000) + 1) <= 0)
            continue;
        ssize_t length = read(terminal, buffer, sizeof buffer);
        if (length <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(length));
    }
}

// Waits until `text` has been written, at most `seconds`; false when it never came.
bool wait_for_text(int terminal, const std::string& text, double seconds, std::string& seen)
{
    double until = now_seconds() + seconds;
    while (now_seconds() < until) {
        seen += read_until(terminal, std::min(until, now_seconds() + 0.05));
        if (seen.find(text) != std::string::npos)
            return true;
    }
    return false;
}

double cpu_seconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::atol(field.c_str());
        if (index == 15) {
            system = std::atol(field.c_str());
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A counter of /proc/PID/FILE ("voluntary_ctxt_switches:" in status, "syscw:" in io), or -1.
long proc_counter(pid_t pid, const char* file, const std::string& name)
{
    std::ifstream lines("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name, 0) == 0)
            return std::atol(line.c_str() + name.size());
    return -1;
}

long wake_ups(pid_t pid)
{
    return proc_counter(pid, "status", "voluntary_ctxt_switches:") +
           proc_counter(pid, "status", "nonvoluntary_ctxt_switches:");
}

long write_calls(pid_t pid)
{
    return proc_counter(pid, "io", "syscw:");
}

void send(int terminal, const char* bytes)
{
    ssize_t ignored = write(terminal, bytes, std::strlen(bytes));
    (void)ignored;
}

}

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    int terminal = -1;
    pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }

    std::string seen;
    if (!wait_for_text(terminal, "POWER", 20, seen) || !wait_for_text(terminal, "MusicTitle", 10, seen)) {
        std::fprintf(stderr, "the panel never came up; the program wrote:\n%s\n", seen.c_str());
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    }
    long writes_to_panel = write_calls(child);
    read_until(terminal, now_seconds() + 1);
    long stopped_wakes_before = wake_ups(child);
    double stopped_start = now_seconds();
    read_until(terminal, stopped_start + stopped_seconds);
    double stopped_wakes = static_cast<double>(wake_ups(child) - stopped_wakes_before) /
                           (now_seconds() - stopped_start);
    send(terminal, "\r");  // PLAY
    read_until(terminal, now_seconds() + 2);

    double cpu_before = cpu_seconds(child);
    long wakes_before = wake_ups(child);
    long writes_before = write_calls(child);
    double start = now_seconds();
    std::string idle_output = read_until(terminal, start + idle_seconds);
    double wall = now_seconds() - start;
    double cpu = cpu_seconds(child) - cpu_before;
    double wakes = static_cast<double>(wake_ups(child) - wakes_before) / wall;
    double writes = static_cast<double>(write_calls(child) - writes_before) / wall;

    std::vector<double> latencies;
    for (int press = 0; press < key_presses; ++press) {
        read_until(terminal, now_seconds() + 0.3);
        double sent = now_seconds();
        send(terminal, ".");  // Repeat on / off: the mode word is redrawn
        char buffer[4096];
        pollfd descriptor = {terminal, POLLIN, 0};
        if (poll(&descriptor, 1, 1000) > 0 && read(terminal, buffer, sizeof buffer) > 0)
            latencies.push_back((now_seconds() - sent) * 1000);
    }
    std::sort(latencies.begin(), latencies.end());

    send(terminal, "\x1b");  // POWER
    read_until(terminal, now_seconds() + 5);
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }

    std::printf("idle CPU while a song plays: %.2f%% of one core over %.0f s (goal <= 1%%)\n", 100.0 * cpu / wall,
                wall);
    std::printf("bytes to the terminal per clock tick (one second): %.1f (goal <= 64)\n",
                static_cast<double>(idle_output.size()) / wall);
    std::printf("wake-ups of the program while a song plays: %.1f a second; write calls %.1f a second\n", wakes,
                writes);
    std::printf("wake-ups of the program while stopped: %.1f a second\n", stopped_wakes);
    std::printf("write calls from the start to the panel (start-up messages included): %ld\n", writes_to_panel);
    if (!latencies.empty())
        std::printf("key press to redraw: median %.2f ms, worst %.2f ms over %zu presses (goal <= 20 ms)\n",
                    latencies[latencies.size() / 2], latencies.back(), latencies.size());
    else
        std::printf("key press to redraw: no redraw seen\n");
    return 0;
}
