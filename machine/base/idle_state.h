// What the idle rules remember between polls (docs/machine.md, "Idle").
#pragma once
#include <cstdint>

struct IdleState {
    int last_dos_seconds = -1;             // seconds value of the previous 2Ch call
    std::uint64_t input_at_last_time = 0;  // input events delivered at the previous 2Ch call
    std::uint64_t polls_found = 0;         // input polls that found something
    std::uint64_t found_at_last_time = 0;  // polls_found at the previous 2Ch call
    // Per poll kind (mouse, keyboard): an empty poll was seen since the last clock read,
    // and how many input events had been delivered at that kind's previous poll.
    bool empty_since_clock_read[2] = {};
    std::uint64_t input_at_last_poll[2] = {};
};
