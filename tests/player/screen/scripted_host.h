// A front for in-process tests: feeds keys and pointer events at given virtual times.
#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "machine/input/input.h"
#include "machine/system/front.h"
#include "machine/system/machine.h"
#include "tests/player/screen/test_residency.h"

struct ScriptedInput {
    enum class Kind { key, press, release };
    MachineTime at;
    Kind kind;
    std::uint8_t key = 0;
    int x = 0, y = 0;
    PointerButtonName button = PointerButtonName::left;
};

struct ScriptedHost : Front {
    std::deque<ScriptedInput> inputs;  // in time order
    std::function<void()> on_wait;     // called whenever the program blocks waiting
    int idle_waits_without_input = 0;
    static constexpr int max_idle_waits_without_input = 10000;

    void key_at(MachineTime at, std::uint8_t key) { add({at, ScriptedInput::Kind::key, key}); }
    // A left click: press at `at`, release a frame later.
    void click_at(MachineTime at, int x, int y)
    {
        add({at, ScriptedInput::Kind::press, 0, x, y});
        add({at + 20000, ScriptedInput::Kind::release, 0, x, y});
    }
    void add(ScriptedInput input)
    {
        auto place = std::upper_bound(inputs.begin(), inputs.end(), input.at,
                                      [](MachineTime at, const ScriptedInput& other) { return at < other.at; });
        inputs.insert(place, input);
    }

    void deliver_input(Machine& machine) override
    {
        while (!inputs.empty() && inputs.front().at <= clock_now(machine.clock)) {
            const ScriptedInput input = inputs.front();
            inputs.pop_front();
            if (input.kind == ScriptedInput::Kind::key)
                keyboard_feed(machine, input.key);
            else
                mouse_feed(machine,
                           input.kind == ScriptedInput::Kind::press ? PointerAction::press : PointerAction::release,
                           input.button, input.x, input.y);
        }
    }

    bool wait_for_input(Machine& machine, std::optional<MachineTime> deadline) override
    {
        if (on_wait)
            on_wait();
        std::optional<MachineTime> target = deadline;
        if (!inputs.empty())
            target = target ? std::min(*target, inputs.front().at) : inputs.front().at;
        // Nothing scripted: the poll answers "nothing"; a program that keeps waiting ends the run.
        if (!target)
            return ++idle_waits_without_input < max_idle_waits_without_input;
        idle_waits_without_input = 0;
        clock_advance_to(machine.clock, std::max(*target, clock_now(machine.clock)));
        return true;
    }

    void write_host_stream(int, std::string_view) override {}
};

// Starts the machine on the virtual clock at `start` ("YYYY-MM-DD HH:MM:SS") with `host` as front,
// the mouse driver's services present.
inline void start_virtual_machine(ScriptedHost& host, const char* start = "2026-12-20 12:00:00")
{
    MachineConfig config;
    config.clock_kind = ClockKind::virtual_time;
    config.virtual_start = start;
    config.residency_dir = test_residency_directory();
    start_machine(config, &host);
}

inline constexpr MachineTime one_second = 1000000;
