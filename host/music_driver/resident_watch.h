// When a resident process should look whether it is still wanted, without waking every second:
// its owner's end (a process descriptor) and any change in the registry folder (inotify). Where
// the system offers neither, it looks once a second.
#pragma once
#include <poll.h>
#include <vector>

#include "host/music_driver/owner_watch.h"

class ResidentWatch {
public:
    explicit ResidentWatch(const OwnerIdentity& owner);
    ~ResidentWatch();
    ResidentWatch(const ResidentWatch&) = delete;
    ResidentWatch& operator=(const ResidentWatch&) = delete;

    // Appends the watch's poll entries (two, unused ones with descriptor -1).
    void add_polls(std::vector<pollfd>& polls) const;
    // How long a poll may wait for the watch: -1 (no limit) unless it has to look by the clock.
    int timeout_milliseconds() const;
    // After a poll whose entries from add_polls start at `first`: true when it is time to look
    // (the owner ended, the registry changed, or the fallback second has passed).
    bool time_to_look(const std::vector<pollfd>& polls, size_t first);
    // The owner's end has been seen (it may be a zombie that /proc still shows).
    bool owner_ended() const { return owner_ended_; }

private:
    int owner_end_ = -1;
    int registry_changes_ = -1;
    bool owner_watched_ = true;  // an owner of pid 1 or below needs no watch: nobody to outlive
    bool owner_ended_ = false;
    // What changed between the resident's registration and the watch's start is seen by nothing
    // but a look: the first poll looks at once.
    bool first_look_ = true;
    double last_look_ = 0;
};
