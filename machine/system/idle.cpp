#include "machine/system/idle.h"

#include <algorithm>

#include "machine/display/display_devices.h"
#include "machine/system/front.h"
#include "machine/system/machine.h"

namespace {

bool virtual_clock(const Machine& machine)
{
    return machine.clock.kind == ClockKind::virtual_time;
}

void check_time_limit(Machine& machine)
{
    if (virtual_clock(machine) && clock_now(machine.clock) >= machine.config.time_limit)
        end_run(machine, 124, "machine: the virtual time limit (PC98_TIME_LIMIT) was reached; ending the run");
}

// A program that never waits still gets its screen drawn, once a frame.
void present_now_and_then(Machine& machine)
{
    MachineTime now = clock_now(machine.clock);
    if (machine.front && now - machine.idle.last_present >= static_cast<MachineTime>(frame_length_us())) {
        machine.idle.last_present = now;
        machine.front->present(machine);
    }
}

// The virtual clock moves one service call on.
void step_clock(Machine& machine)
{
    clock_advance_to(machine.clock, clock_now(machine.clock) + service_call_step_us);
    check_time_limit(machine);
}

void earliest(std::optional<MachineTime>& deadline, std::optional<MachineTime> candidate)
{
    if (candidate && (!deadline || *candidate < *deadline))
        deadline = candidate;
}

}

void idle_deliver_input(Machine& machine)
{
    if (machine.front)
        machine.front->deliver_input(machine);
}

void idle_wait(Machine& machine, std::optional<MachineTime> deadline)
{
    if (virtual_clock(machine) && deadline)
        deadline = std::min(*deadline, machine.config.time_limit);
    if (machine.front) {
        machine.idle.last_present = clock_now(machine.clock);
        machine.front->present(machine);
        if (!machine.front->wait_for_input(machine, deadline))
            end_run(machine, 124, "machine: the program waits for input and no more input can arrive; ending the run");
    } else if (deadline) {
        clock_advance_to(machine.clock, *deadline);
    } else {
        end_run(machine, 124, "machine: the program waits for input and no front can give any; ending the run");
    }
    check_time_limit(machine);
}

void idle_service_call(Machine& machine)
{
    IdleState& idle = machine.idle;
    if (machine.config.idle == IdleMode::reference) {
        idle_deliver_input(machine);
        if (virtual_clock(machine))
            step_clock(machine);
        present_now_and_then(machine);
        return;
    }
    present_now_and_then(machine);
    if (!virtual_clock(machine))
        return;
    MachineTime now = clock_now(machine.clock);
    if (now != idle.time_at_last_call)
        idle.calls_with_clock_standing = 0;
    // A program that keeps calling without ever polling in a loop still sees time pass.
    if (++idle.calls_with_clock_standing > busy_calls_before_time_moves) {
        idle_deliver_input(machine);
        step_clock(machine);
    }
    idle.time_at_last_call = clock_now(machine.clock);
}

void idle_deliver_input_for_poll(Machine& machine)
{
    idle_deliver_input(machine);
    if (machine.input.events_delivered != machine.idle.input_seen) {
        machine.idle.input_seen = machine.input.events_delivered;
        poll_loop_reset(machine.idle.loop);
    }
}

void idle_effect(Machine& machine)
{
    poll_loop_reset(machine.idle.loop);
}

std::optional<MachineTime> poll_next_change(Machine& machine, PollKind kind)
{
    switch (kind) {
    case PollKind::dos_time:
        return clock_next_second(machine.clock);
    case PollKind::retrace:
        return next_retrace_edge(clock_now(machine.clock));
    case PollKind::key:
    case PollKind::mouse_left:
    case PollKind::mouse_right:
    case PollKind::memory:
        break;
    }
    return std::nullopt;  // only input (or a write) changes it
}

void idle_note_poll(Machine& machine, const PollRecord& record)
{
    poll_loop_record(machine.idle.loop, record);
}

LoopWait idle_wait_in_loop(Machine& machine, const PollRecord& record)
{
    if (machine.config.idle == IdleMode::reference)
        return LoopWait::none;
    const PollLoopWatch& loop = machine.idle.loop;
    int length = poll_loop_completed_by(loop, record);
    if (length == 0)
        return LoopWait::none;
    // The loop's polls give the same answers until the first of their changes, or input.
    std::optional<MachineTime> deadline = poll_next_change(machine, record.kind);
    for (int back = 1; back < length; ++back)
        earliest(deadline, poll_next_change(machine, poll_loop_recent(loop, back).kind));
    std::uint64_t events = machine.input.events_delivered;
    idle_wait(machine, deadline);
    idle_deliver_input(machine);
    bool input = events != machine.input.events_delivered;
    bool due = deadline && clock_now(machine.clock) >= *deadline;
    return input || due ? LoopWait::woken : LoopWait::nothing_new;
}
