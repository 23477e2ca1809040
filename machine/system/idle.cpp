#include "machine/system/idle.h"

#include <algorithm>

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

void idle_wait_until(Machine& machine, MachineTime time)
{
    while (clock_now(machine.clock) < time) {
        idle_wait(machine, time);
        idle_deliver_input(machine);
    }
}

bool idle_input_poll_begin(Machine& machine, IdlePoll kind)
{
    idle_deliver_input(machine);
    int index = static_cast<int>(kind);
    bool arrived = machine.input.events_delivered != machine.idle.input_at_last_poll[index];
    machine.idle.input_at_last_poll[index] = machine.input.events_delivered;
    return arrived;
}

void idle_input_poll_end(Machine& machine, IdlePoll kind, bool found)
{
    int index = static_cast<int>(kind);
    if (found) {
        ++machine.idle.polls_found;
        machine.idle.empty_since_clock_read[index] = false;
        return;
    }
    if (machine.idle.empty_since_clock_read[index]) {
        // The same poll found nothing twice and no clock was read: only input can change its answer.
        idle_wait(machine, std::nullopt);
        idle_deliver_input(machine);
        return;
    }
    machine.idle.empty_since_clock_read[index] = true;
}

void idle_clock_read(Machine& machine)
{
    machine.idle.empty_since_clock_read[0] = false;
    machine.idle.empty_since_clock_read[1] = false;
}
