// The Linux entry of every PC-9801 program: sets up the machine and its front, then runs dos_main.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "fronts/fronts.h"
#include "machine/core/machine.h"
#include "machine/core/program.h"
#include "machine/core/runtime.h"

namespace {

constexpr int machine_fault_status = 70;

std::string executable_path(const char* fallback)
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return fallback;
    buffer[length] = '\0';
    return buffer;
}

std::unique_ptr<HostLink> choose_front()
{
    const char* wanted = std::getenv("PC98_FRONT");
    std::string front = wanted ? wanted : "";
    if (front.empty())
        front = (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && !std::getenv("PC98_SCENARIO")) ? "terminal" : "headless";
    if (front == "terminal")
        return make_terminal_front();
    if (front == "window")
        return make_window_front();
    if (front != "headless")
        std::fprintf(stderr, "PC98_FRONT=%s is not a front of this machine (terminal, window, headless); running headless\n", front.c_str());
    return make_headless_front();
}

}

int main(int argc, char* argv[])
{
    std::string program = executable_path(argv[0]);
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    arguments[0] = program.data();

    static std::unique_ptr<HostLink> front = choose_front();
    try {
        start_machine(config_from_environment(), front.get());
        dos_exit(dos_main(argc, arguments.data()));
    } catch (const std::logic_error& fault) {
        // A service the machine lacks: give the terminal back first, so the diagnostic stays readable.
        Machine& machine = the_machine();
        shut_down_host(machine);
        std::fprintf(stderr, "machine fault: %s\n", fault.what());
        return machine_finish(machine, machine_fault_status);
    }
}
