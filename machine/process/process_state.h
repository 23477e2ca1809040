// The process half of the machine: what run_program keeps between the chunks of a started program's output.
#pragma once
#include <string>

struct ProcessState {
    // A Shift-JIS lead byte that ended a chunk, held back until its trail byte arrives (index: fd 1 or 2).
    std::string held_back[3];
    int last_termination_word = 0;
};
