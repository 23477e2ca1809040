// One run of a double: the name it was installed under, its arguments, and the call log.
#pragma once
#include <string>
#include <vector>

struct DoubleCall {
    std::string program;                 // last component of argv[0], split at '\' or '/'
    std::vector<std::string> arguments;  // argv[1] ...
};

DoubleCall call_from_arguments(int argc, char* argv[]);
// Appends "<program>\t<host cwd>\t<arg1>\t<arg2>...\n" to the file DOUBLE_LOG names, in one write.
void append_call_log(const DoubleCall& call);
// Sleeps for `seconds`, then ends the process by `crash_signal` when it is not 0.
void sleep_seconds(double seconds);
[[noreturn]] void crash_with(int crash_signal);
