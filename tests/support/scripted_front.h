// The one front for in-process tests: input queued at virtual times, host streams, presents and
// full-screen changes recorded.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "machine/input/input.h"
#include "machine/system/front.h"
#include "machine/system/machine.h"

inline constexpr MachineTime one_second = 1000000;

struct ScriptedFront : Front {
    struct TimedInput {
        MachineTime time;
        std::function<void(Machine&)> feed;
    };

    std::vector<TimedInput> inputs;  // kept in time order by at()
    std::size_t next = 0;
    std::string streams[3];  // what reached the host's fd 1 and 2
    std::vector<bool> full_screen_changes;
    int presents = 0;
    bool feeds_keys = true;
    std::function<void()> on_wait;  // called whenever the program blocks waiting
    // Waits with nothing queued and no deadline that answer "nothing" before the run ends (124).
    int idle_waits_allowed = 0;
    int idle_waits_without_input = 0;

    // Queues `feed` to run when the machine time reaches `time` microseconds.
    void at(MachineTime time, std::function<void(Machine&)> feed);
    void key_at(MachineTime time, std::uint8_t key);
    void press_at(MachineTime time, int x, int y, PointerButtonName button = PointerButtonName::left);
    void release_at(MachineTime time, int x, int y, PointerButtonName button = PointerButtonName::left);
    // A left click: press at `time`, release a frame later.
    void click_at(MachineTime time, int x, int y);

    void deliver_input(Machine& machine) override;
    bool wait_for_input(Machine& machine, std::optional<MachineTime> deadline) override;
    void present(Machine& machine) override;
    void set_full_screen(Machine& machine, bool on) override;
    void write_host_stream(int fd, std::string_view text) override;
    bool supplies_keys(Machine& machine) override;
};

// Starts the machine on the virtual clock at `start` ("YYYY-MM-DD HH:MM:SS"), with `front` and
// the residency registry `residency_dir` (empty: none).
Machine& start_test_machine(Front* front, const char* start = "2026-12-20 12:00:00",
                            const std::string& residency_dir = "");
