// What the idle rules remember between calls (docs/machine.md, "Idle").
#pragma once
#include <cstdint>

#include "machine/base/clock.h"
#include "machine/base/poll_loop.h"

// PC98_IDLE: `shortcuts` lets a polling loop wait for its next change; `reference` answers every
// call at once and moves the virtual clock a fixed step per service call.
enum class IdleMode { shortcuts, reference };

// A reference-mode service call takes this long on the virtual clock; so does every call of a
// long busy stretch without polls in shortcut mode.
inline constexpr MachineTime service_call_step_us = 20;
// Shortcut mode: service calls in a row, with the clock standing, before the clock moves with them.
inline constexpr std::uint64_t busy_calls_before_time_moves = 20000;

struct IdleState {
    PollLoopWatch loop;
    std::uint64_t input_seen = 0;  // input events delivered when the loop last looked
    std::uint64_t calls_with_clock_standing = 0;
    MachineTime time_at_last_call = 0;
    MachineTime last_present = 0;  // reference mode: when the front last drew
};
