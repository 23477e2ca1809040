// Faults: a service or port the machine does not implement is a programming error, never ignored.
#pragma once

// Throws std::logic_error with the formatted message; the entry reports it and ends the run.
[[noreturn]] void machine_fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
