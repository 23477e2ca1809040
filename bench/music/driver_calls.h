// What the music benchmarks need to run the driver and hear it: a run with a deadline, and the
// disk driver's sound collected as the tests collect it.
#pragma once
#include <string>
#include <vector>

#include "tests/support/disk_sound.h"

// Runs `program` with `arguments` in `directory`, its output discarded; its exit status, or -1
// when it died or was still running after `timeout_seconds` (it is then killed).
int run_driver(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
               double timeout_seconds = 10);
