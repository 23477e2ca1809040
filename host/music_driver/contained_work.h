// Work on a song done in a child process under the decoders' limits, so that what a damaged file
// does to the code reading it (a crash, an endless loop, memory without end) ends the child,
// never music-render. The child hands its text back through a pipe.
#pragma once
#include <functional>
#include <string>

struct ContainedResult {
    bool finished = false;  // the work ended by itself: not killed by a signal nor stopped in time
    int status = 0;         // its exit status
    std::string text;       // what it wrote to the descriptor it was given
};

// Runs `work` in a child given the write end of the pipe; stops it after `seconds`.
ContainedResult run_contained(const std::function<int(int text_descriptor)>& work, double seconds);
