#include "tests/support/scripted_front.h"

#include <algorithm>

#include "machine/input/input.h"

namespace {

constexpr MachineTime click_length = 20000;  // about a frame

}

void ScriptedFront::at(MachineTime time, std::function<void(Machine&)> feed)
{
    auto position = std::upper_bound(inputs.begin() + static_cast<long>(next), inputs.end(), time,
                                     [](MachineTime t, const TimedInput& input) { return t < input.time; });
    inputs.insert(position, TimedInput{time, std::move(feed)});
}

void ScriptedFront::key_at(MachineTime time, std::uint8_t key)
{
    at(time, [key](Machine& machine) { keyboard_feed(machine, key); });
}

void ScriptedFront::press_at(MachineTime time, int x, int y, PointerButtonName button)
{
    at(time, [=](Machine& machine) { mouse_feed(machine, PointerAction::press, button, x, y); });
}

void ScriptedFront::release_at(MachineTime time, int x, int y, PointerButtonName button)
{
    at(time, [=](Machine& machine) { mouse_feed(machine, PointerAction::release, button, x, y); });
}

void ScriptedFront::click_at(MachineTime time, int x, int y)
{
    press_at(time, x, y);
    release_at(time + click_length, x, y);
}

void ScriptedFront::deliver_input(Machine& machine)
{
    while (next < inputs.size() && inputs[next].time <= clock_now(machine.clock))
        inputs[next++].feed(machine);
}

bool ScriptedFront::wait_for_input(Machine& machine, std::optional<MachineTime> deadline)
{
    if (on_wait)
        on_wait();
    std::optional<MachineTime> target = deadline;
    if (next < inputs.size() && (!target || inputs[next].time < *target))
        target = inputs[next].time;
    if (!target)
        return ++idle_waits_without_input <= idle_waits_allowed;
    idle_waits_without_input = 0;
    clock_advance_to(machine.clock, *target);
    return true;
}

void ScriptedFront::present(Machine&)
{
    ++presents;
}

void ScriptedFront::set_full_screen(Machine&, bool on)
{
    full_screen_changes.push_back(on);
}

void ScriptedFront::write_host_stream(int fd, std::string_view text)
{
    streams[fd == 2 ? 2 : 1].append(text);
}

bool ScriptedFront::supplies_keys(Machine&)
{
    return feeds_keys;
}

Machine& start_test_machine(Front* front, const char* start, const std::string& residency_dir)
{
    MachineConfig config;
    config.clock_kind = ClockKind::virtual_time;
    config.virtual_start = start;
    config.residency_dir = residency_dir;
    start_machine(config, front);
    return the_machine();
}
