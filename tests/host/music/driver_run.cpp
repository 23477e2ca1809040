// Host programs run from a test through the one program runner.
#include "tests/host/music/driver_run.h"

#include <fstream>

ProgramResult run_host_program(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory, double timeout_seconds)
{
    ProgramCall call;
    call.program = program;
    call.arguments = arguments;
    call.working_directory = directory;
    call.timeout_seconds = timeout_seconds;
    call.errors_into_output = true;
    call.stop_when_ended = true;
    return run_built_program(call);
}

bool maps_library(pid_t pid, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(in, line);) {
        size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, name.size(), name) == 0)
            return true;
    }
    return false;
}
