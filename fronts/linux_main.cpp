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
#include "fronts/installed_copy.h"
#include "machine/process/power.h"
#include "machine/system/machine.h"
#include "machine/system/program.h"
#include "machine/system/runtime.h"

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

}

int main(int argc, char* argv[])
{
    MachineConfig config = config_from_environment();
    ProgramPlace place = place_program(executable_path(argv[0]), config.drive_map);
    config.drive_map = place.drive_map;
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    arguments[0] = place.executable.data();

    // Before the front: the power supply is forked while this process is still single-threaded.
    power_on(config);
    static std::unique_ptr<Front> front = make_front(config);
    try {
        start_machine(config, front.get());
        dos_exit(dos_main(argc, arguments.data()));
    } catch (const std::logic_error& fault) {
        // A service the machine lacks: give the terminal back first, so the diagnostic stays readable.
        Machine& machine = the_machine();
        shut_down_front(machine);
        std::fprintf(stderr, "machine fault: %s\n", fault.what());
        return machine_finish(machine, machine_fault_status);
    }
}
