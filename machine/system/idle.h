// The idle rules: a program spinning in a polling loop waits for the next change it could see.
#pragma once
#include <cstdint>
#include <optional>

#include "machine/base/clock.h"
#include "machine/base/poll_loop.h"

struct Machine;

// Hands waiting input from the front to the machine, without blocking.
void idle_deliver_input(Machine& machine);
// Blocks until input may be waiting or the clock reaches `deadline` (none: only input);
// ends the run (status 124) when nothing can ever arrive or the virtual time limit is reached.
void idle_wait(Machine& machine, std::optional<MachineTime> deadline);

// Every service call of the program (an interrupt, a port access, a program start): the
// reference mode's clock step, and progress for a busy stretch in shortcut mode.
void idle_service_call(Machine& machine);
// A call that is no poll (output, a VRAM or port write, any other service): the polls after it
// are no longer the same loop.
void idle_effect(Machine& machine);

// Hands waiting input over for a poll; input that arrived since the last poll may change the
// answer of any poll, so the polls after it are no longer the same loop.
void idle_deliver_input_for_poll(Machine& machine);
// How a poll ends a confirmed loop's wait: the moment its answer would change, if time changes it.
std::optional<MachineTime> poll_next_change(Machine& machine, PollKind kind);
// A memory read: part of a loop's shape, but it never waits (only a write changes memory).
void idle_note_poll(Machine& machine, const PollRecord& record);
// How a wait in a loop ended: no wait (no loop, or the reference mode); the clock reached the
// loop's next change or input arrived; or the front returned early with nothing new.
enum class LoopWait { none, woken, nothing_new };
// In shortcut mode: when `record` completes a loop, waits for the first moment any poll of the
// loop could answer differently.
LoopWait idle_wait_in_loop(Machine& machine, const PollRecord& record);

// A poll: `answer()` tells (without side effects) what the poll returns now. The answer given
// is the one after any wait; a poll that consumes what it found calls idle_effect afterwards.
template <typename Answer> std::uint64_t idle_poll(Machine& machine, PollKind kind, Answer&& answer)
{
    idle_deliver_input_for_poll(machine);
    PollRecord record{kind, static_cast<std::uint64_t>(answer())};
    for (;;) {
        LoopWait wait = idle_wait_in_loop(machine, record);
        if (wait == LoopWait::none)
            break;
        auto after = static_cast<std::uint64_t>(answer());
        bool changed = after != record.answer;
        record.answer = after;
        // Another poll of the loop may see the change first: the program goes on to it.
        if (changed || wait == LoopWait::woken)
            break;
    }
    idle_note_poll(machine, record);
    return record.answer;
}
