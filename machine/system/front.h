// What the machine needs from the front that shows it and feeds it input.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/base/clock.h"

struct Machine;

struct Front {
    virtual ~Front() = default;

    // Hands every input event that is waiting now to the machine (keyboard_feed / mouse_feed),
    // without blocking.
    virtual void deliver_input(Machine& machine) = 0;

    // Blocks until input may be waiting or the machine clock reaches `deadline`.
    // Real clock: sleeps in the host (select on the terminal, SDL_WaitEventTimeout).
    // Virtual clock: advances the clock to the earlier of `deadline` and the next scripted event.
    // Returns false when nothing can ever arrive again (a finished scenario and no deadline).
    virtual bool wait_for_input(Machine& machine, std::optional<MachineTime> deadline) = 0;

    // The display may have changed: redraw what differs (called before the machine waits).
    virtual void present(Machine&) { }

    // The console went full screen (the function-key line switched off) or back.
    virtual void set_full_screen(Machine&, bool /*on*/) { }

    // Text for the host's own standard output (fd 1) or error (fd 2), already in the locale's
    // character set; only called while the console is not full screen.
    virtual void write_host_stream(int fd, std::string_view text);

    // The program is about to end: give the terminal or window back.
    virtual void shut_down(Machine&) { }

    // True when this front feeds keys; otherwise DOS 01h reads the host's standard input
    // while the console is not full screen.
    virtual bool supplies_keys(Machine&) { return false; }
};

// Writes `text` to the process's own stdout (fd 1) or stderr (fd 2).
void default_write_host_stream(int fd, std::string_view text);
