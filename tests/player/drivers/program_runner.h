// Runs a host program with a chosen environment and collects its output streams and status.
#pragma once
#include <string>
#include <vector>

struct ProgramRun {
    int exit_status = -1;  // -1 when it ended by a signal
    int signal = 0;        // the signal that ended it, else 0
    bool ended = true;     // false: still running after the safety limit, and killed
    std::string output;
    std::string errors;
};

// Runs `program` with `arguments` (element 0 is the program itself), the environment `environment`
// ("NAME=value") and working directory `directory`; stdin is /dev/null. Waits until both output
// streams are closed and the program has ended, killing it after `safety_limit_seconds`.
ProgramRun run_with_environment(const std::string& program, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment, const std::string& directory,
                                int safety_limit_seconds = 60);
// Starts `program` as run_with_environment does, its output streams on /dev/null, and returns
// its process id at once (-1 when it could not be started).
int start_with_environment(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::string& directory);
// Waits for a program started so; killed after `safety_limit_seconds`. Its exit status, or -1
// when it ended by a signal.
int wait_for_exit(int process_id, int safety_limit_seconds = 60);
// This process's environment without the PC98_ and DOUBLE_ variables, plus `settings`.
std::vector<std::string> clean_environment_with(const std::vector<std::string>& settings);
