#include "tests/support/scripted_front.h"

#include <algorithm>

void ScriptedFront::at(MachineTime time, std::function<void(Machine&)> feed)
{
    auto position = std::upper_bound(inputs.begin() + static_cast<long>(next), inputs.end(), time,
                                     [](MachineTime t, const TimedInput& input) { return t < input.time; });
    inputs.insert(position, TimedInput{time, std::move(feed)});
}

void ScriptedFront::deliver_input(Machine& machine)
{
    while (next < inputs.size() && inputs[next].time <= clock_now(machine.clock))
        inputs[next++].feed(machine);
}

bool ScriptedFront::wait_for_input(Machine& machine, std::optional<MachineTime> deadline)
{
    std::optional<MachineTime> target = deadline;
    if (next < inputs.size() && (!target || inputs[next].time < *target))
        target = inputs[next].time;
    if (!target)
        return false;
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

Machine& start_test_machine(Front* front, const char* start)
{
    MachineConfig config;
    config.clock_kind = ClockKind::virtual_time;
    config.virtual_start = start;
    start_machine(config, front);
    return the_machine();
}
