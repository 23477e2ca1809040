// Runs the probe program headless with a chosen environment and standard input.
#pragma once
#include <string>
#include <vector>

#include "tests/support/program_run.h"

// Only `environment`, PC98_FRONT=headless and LANG=C.UTF-8 reach the probe.
ProgramResult run_probe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                        const std::string& input = "");
