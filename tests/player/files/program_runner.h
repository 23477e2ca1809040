// Runs a built program from outside, headless, and collects what it wrote and its exit status.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramCall {
    std::string program;                    // path of the executable
    std::vector<std::string> arguments;     // after the program name
    std::string standard_input;             // fed through a pipe, then closed
    std::string working_directory;          // empty: the test's own
    std::vector<std::string> environment;   // "NAME=value" added to the headless defaults
    off_t file_size_limit = -1;             // a limit on written files (RLIMIT_FSIZE), -1 none
};

struct ProgramResult {
    std::string standard_output;
    std::string standard_error;
    int status = -1;       // exit status, or -1 when the program did not exit normally
    bool finished = true;  // false when it had to be stopped (a hang)
};

ProgramResult run_built_program(const ProgramCall& call);
