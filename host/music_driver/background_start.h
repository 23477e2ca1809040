// Starting the detached resident part of a host program and waiting until it reports ready.
#pragma once
#include <sys/types.h>

// What the resident part tells the run that started it; codes below 100 are the program's own.
constexpr int background_ready_ok = 0;
constexpr int background_no_answer = 255;
// In the resident part, the pipe its one-byte answer goes to; it stays open across exec, so a
// program started there can answer itself.
constexpr int background_ready_descriptor = 3;

// Sends the answer from the resident part (when settle handed over to another program).
void send_background_answer(int result);

struct BackgroundStart {
    // Runs in the detached process; its result goes back to the starting run. Anything but
    // background_ready_ok, or a result the program treats as failure, makes it end at once.
    int (*settle)(void* context);
    // Runs after the answer was sent when settle gave `keep_running_below` or less; the process then ends.
    void (*live)(void* context);
    void* context;
    int keep_running_below;  // results <= this value keep the process
    int ready_timeout_seconds;
};

// Forks the resident part: its own session, stdio on /dev/null, no inherited descriptors.
// Returns settle's result (background_no_answer when it died or timed out); `pid` gets its id.
int start_background(const BackgroundStart& start, pid_t& pid);
