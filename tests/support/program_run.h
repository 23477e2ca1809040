// Runs a built program from outside: argument vector, environment, directory, standard input and
// limits in; standard output and error, exit status and signal out.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramCall {
    std::string program;                   // path of the executable
    std::vector<std::string> arguments;    // after the program name
    std::vector<std::string> environment;  // "NAME=value", over this process's environment
    bool inherit_environment = true;       // false: `environment` is the whole environment
    std::string working_directory;         // empty: the test's own
    std::string standard_input;            // fed through a pipe, then closed
    off_t file_size_limit = -1;            // a limit on written files (RLIMIT_FSIZE), -1 none
    double timeout_seconds = 120;          // a program still running then hangs: it is killed
    bool errors_into_output = false;       // standard error on the pipe of standard output, in order
    // Stop reading once the program has ended, though a process it left running holds its output.
    bool stop_when_ended = false;
};

struct ProgramResult {
    std::string standard_output;
    std::string standard_error;
    int status = -1;       // exit status, or -1 when the program did not exit normally
    int signal = 0;        // the signal that ended it, else 0
    bool finished = true;  // false when it had to be killed at the timeout
};

// A program started and not waited for yet.
struct RunningProgram {
    pid_t pid = -1;
    int output = -1;  // read ends of its standard output and error
    int error = -1;
    int input = -1;  // write end of its standard input while some is left to feed
    std::string standard_input;
    bool stop_when_ended = false;
};

RunningProgram start_built_program(const ProgramCall& call);
// Collects the output of `running` until it ends, killing it after `timeout_seconds`.
ProgramResult finish_built_program(RunningProgram& running, double timeout_seconds);
// start_built_program and finish_built_program in one.
ProgramResult run_built_program(const ProgramCall& call);

// This process's environment without the PC98_ and DOUBLE_ variables, plus `settings`.
std::vector<std::string> environment_without_run_settings(const std::vector<std::string>& settings);

// What a run of tavrix or quenda from a test is given unless it says otherwise.
inline const std::vector<std::string> headless_run_settings = {"PC98_FRONT=headless", "LC_ALL=C.UTF-8"};
