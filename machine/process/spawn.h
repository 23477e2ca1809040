// Starting a host program with an argument vector (never a shell), its output streams on pipes.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct StartedProgram {
    pid_t process_id = -1;
    int output = -1;  // read end of the child's standard output
    int error = -1;   // read end of the child's standard error
};

// Starts `host_path` in `host_directory` with `arguments` (element 0 as given) and the environment
// `environment` ("NAME=value"). process_id -1 when it could not be started (exec failure included).
StartedProgram start_program(const std::string& host_path, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& host_directory);
// The calling process's environment with `settings` ("NAME=value") put in place of their namesakes.
std::vector<std::string> environment_with(const std::vector<std::string>& settings);
