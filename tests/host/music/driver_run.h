// Running the real host programs from a test: a sandbox with its own registry, sound file and music.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/disk_sound.h"
#include "tests/support/program_run.h"

// Runs `program` with `arguments` in `directory`, waiting at most `timeout_seconds` (killed and
// reported with status -1 after that); standard error comes with standard output, in order, as
// Shift-JIS bytes. What it leaves resident may keep the output open: the run ends with the program.
ProgramResult run_host_program(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory, double timeout_seconds = 60);

// Whether the process `pid` maps a library whose file name begins with `name`.
bool maps_library(pid_t pid, const std::string& name);
