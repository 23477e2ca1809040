// The install run's side: fork, detach, and hand over to the resident program with the settings.
#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/music_driver/background_start.h"
#include "host/music_driver/driver_wire.h"
#include "host/music_driver/resident_driver.h"

namespace {

constexpr int ready_timeout_seconds = 10;

struct Launch {
    std::string program;
    std::vector<std::string> arguments;
};

// The resident program's path: beside the executable this run was started from.
std::string resident_program_path()
{
    char own[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
    if (length <= 0)
        return resident_program_name;
    std::string path(own, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + resident_program_name;
}

int hand_over(void* context)
{
    auto& launch = *static_cast<Launch*>(context);
    std::vector<char*> argv;
    for (std::string& argument : launch.arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(launch.program.c_str(), argv.data());
    return resident_no_program;
}

}  // namespace

int install_resident_driver(const DriverRow& row, const DriverSettings& settings, const OwnerIdentity& owner)
{
    static Launch launch;
    launch.program = resident_program_path();
    launch.arguments = install_arguments(row, settings, owner);
    BackgroundStart start{hand_over, nullptr, &launch, resident_ready_silent, ready_timeout_seconds};
    pid_t pid = -1;
    return start_background(start, pid);
}
