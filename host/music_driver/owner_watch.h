// The process a resident part serves (the one that ran the install), recognised even after pid reuse.
#pragma once
#include <sys/types.h>

struct OwnerIdentity {
    pid_t pid = 0;
    unsigned long long start_time = 0;  // clock ticks after boot, from /proc
};

// The parent of the running process: the program that started this run.
OwnerIdentity owner_of_this_run();
bool owner_alive(const OwnerIdentity& owner);
// Start time of a process from /proc/<pid>/stat, 0 when it cannot be read.
unsigned long long start_time_of_process(pid_t pid);
