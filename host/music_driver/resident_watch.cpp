// A process descriptor for the owner and an inotify watch on the registry folder.
#include "host/music_driver/resident_watch.h"

#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "host/common/resident_registry.h"
#include "host/music_driver/monotonic_clock.h"

namespace {

constexpr int fallback_interval_milliseconds = 1000;
constexpr unsigned registry_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                                     IN_DELETE_SELF | IN_MOVE_SELF;

int open_process_descriptor(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace

ResidentWatch::ResidentWatch(const OwnerIdentity& owner) : last_look_(monotonic_seconds())
{
    if (owner.pid > 1) {
        owner_end_ = open_process_descriptor(owner.pid);
        owner_watched_ = owner_end_ >= 0;
        // Opened after a reuse of the pid, the descriptor would watch a stranger.
        if (owner_end_ >= 0 && !owner_alive(owner))
            owner_ended_ = true;
    }
    registry_changes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (registry_changes_ >= 0 &&
        inotify_add_watch(registry_changes_, registry_directory().c_str(), registry_events) < 0) {
        close(registry_changes_);
        registry_changes_ = -1;
    }
}

ResidentWatch::~ResidentWatch()
{
    if (owner_end_ >= 0)
        close(owner_end_);
    if (registry_changes_ >= 0)
        close(registry_changes_);
}

void ResidentWatch::add_polls(std::vector<pollfd>& polls) const
{
    polls.push_back({owner_ended_ ? -1 : owner_end_, POLLIN, 0});
    polls.push_back({registry_changes_, POLLIN, 0});
}

int ResidentWatch::timeout_milliseconds() const
{
    if (owner_ended_ || first_look_)
        return 0;
    return owner_watched_ && registry_changes_ >= 0 ? -1 : fallback_interval_milliseconds;
}

bool ResidentWatch::time_to_look(const std::vector<pollfd>& polls, size_t first)
{
    bool look = owner_ended_ || first_look_;
    first_look_ = false;
    if (polls[first].fd >= 0 && polls[first].revents != 0) {
        owner_ended_ = true;
        look = true;
    }
    if (polls[first + 1].fd >= 0 && polls[first + 1].revents != 0) {
        char events[4096];
        while (read(registry_changes_, events, sizeof events) > 0) {
        }
        look = true;
    }
    double now = monotonic_seconds();
    if (timeout_milliseconds() >= 0 && now - last_look_ >= fallback_interval_milliseconds / 1000.0)
        look = true;
    if (look)
        last_look_ = now;
    return look;
}
