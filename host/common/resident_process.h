// The resident part of a host program: a detached background process that lives until released.
#pragma once
#include <sys/types.h>

#include <cstdint>

struct ResidentHooks {
    // Runs in the background process just before it ends (released or timed out).
    void (*leave)(void* context);
    void* context;
    int safety_timeout_seconds;  // the background process ends itself after this long
};

// Leaves the background process behind with its block registered (stay_resident), with no
// inherited descriptors, so whoever waits for the foreground never waits for it. Returns its
// process id in the foreground; -1 when it could not be started or registered.
pid_t start_resident_part(std::uint16_t paragraphs, const char* program, const char* services,
                          const ResidentHooks& hooks);

// Asks the background process `pid` to end and waits up to `wait_seconds` until it is gone.
bool end_resident_part(pid_t pid, double wait_seconds);

// Safety timeout in seconds from DOUBLE_TIMEOUT (or the given default).
int safety_timeout_from_environment(int default_seconds);
