// Work on a song done in a child process under the decoders' limits, so that what a damaged file
// does to the code reading it (a crash, an endless loop, memory without end) ends the child,
// never music-render. The child hands its text back through a pipe; its own messages go to the
// standard error stream, what its libraries print there on their way down goes nowhere.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

struct ContainedResult {
    bool finished = false;  // the work ended by itself: not killed by a signal nor stopped in time
    int status = 0;         // its exit status
    std::string text;       // what it wrote to the descriptor it was given
};

// Runs `work` in a child given the write end of the pipe and the stream for its messages; stops
// it after `seconds`.
ContainedResult run_contained(const std::function<int(int text_descriptor, std::FILE* messages)>& work, double seconds);
