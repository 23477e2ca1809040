// Registers, then waits on the ending signals, looking at its owner and its block when the watch says.
#include "host/music_driver/simple_resident.h"

#include <poll.h>
#include <unistd.h>
#include <vector>

#include "host/common/resident_registry.h"
#include "host/music_driver/background_start.h"
#include "host/music_driver/owner_watch.h"
#include "host/music_driver/resident_release.h"
#include "host/music_driver/resident_watch.h"

namespace {

constexpr int ready_timeout_seconds = 10;

struct SimpleResident {
    const char* name;
    int paragraphs;
    const char* service;
    OwnerIdentity owner;
    int ending_signals = -1;
};

int settle(void* context)
{
    auto& resident = *static_cast<SimpleResident*>(context);
    resident.ending_signals = ending_signal_descriptor();
    bool registered = register_own_block(resident.name, resident.paragraphs, resident.service);
    return registered ? simple_resident_ready : simple_resident_no_block;
}

void live(void* context)
{
    auto& resident = *static_cast<SimpleResident*>(context);
    ResidentWatch watch(resident.owner);
    for (;;) {
        std::vector<pollfd> polls = {{resident.ending_signals, POLLIN, 0}};
        watch.add_polls(polls);
        int ready = ::poll(polls.data(), polls.size(), watch.timeout_milliseconds());
        if (ready > 0 && polls[0].revents != 0)
            break;
        if (ready < 0 || !watch.time_to_look(polls, 1))
            continue;
        if (watch.owner_ended() || !owner_alive(resident.owner) || find_live_block(resident.name) != getpid())
            break;
    }
    release_block_of(getpid());
}

}  // namespace

int install_simple_resident(const char* name, int paragraphs, const char* service)
{
    static SimpleResident resident{name, paragraphs, service, owner_of_this_run()};
    BackgroundStart start{settle, live, &resident, simple_resident_ready, ready_timeout_seconds};
    pid_t pid = -1;
    return start_background(start, pid);
}
