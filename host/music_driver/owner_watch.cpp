// Reading process start times from /proc to tell a live owner from a reused pid.
#include "host/music_driver/owner_watch.h"

#include <unistd.h>

#include "machine/process/residency.h"

unsigned long long start_time_of_process(pid_t pid)
{
    return process_start_time(pid).value_or(0);
}

OwnerIdentity owner_of_this_run()
{
    OwnerIdentity owner;
    owner.pid = getppid();
    owner.start_time = start_time_of_process(owner.pid);
    return owner;
}

bool owner_alive(const OwnerIdentity& owner)
{
    if (owner.pid <= 1)
        return true;  // started by init: nobody to outlive
    unsigned long long now = start_time_of_process(owner.pid);
    return now != 0 && now == owner.start_time;
}
