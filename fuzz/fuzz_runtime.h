// The few machine services the file readers use, on host files, for the fuzz targets.
#pragma once
#include <csetjmp>

// dos_exit jumps here instead of ending the fuzzer; set it with setjmp before each run.
extern std::jmp_buf fuzz_exit_point;
extern int fuzz_exit_status;
// Closes whatever the run left open.
void fuzz_close_open_files();
