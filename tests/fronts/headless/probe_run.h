// Runs the probe program as a separate process with a chosen environment and standard input.
#pragma once
#include <string>
#include <vector>

struct ProbeResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string output;
    std::string errors;
};

ProbeResult run_probe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                      const std::string& input = "");
std::string read_text_file(const std::string& path);
