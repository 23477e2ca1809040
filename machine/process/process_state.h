// The process half of the machine: what run_program keeps between the chunks of a started program's output.
#pragma once
#include <cstdint>
#include <string>

// The last answer of residency_provides_service, reused until a program runs or it grows old.
struct ServiceAnswer {
    std::string service;
    std::uint64_t generation = 0;
    std::int64_t checked_at_us = 0;
    bool provided = false;
};

struct ProcessState {
    // A Shift-JIS lead byte that ended a chunk, held back until its trail byte arrives (index: fd 1 or 2).
    std::string held_back[3];
    int last_termination_word = 0;
    // Bumped by every program run: the only way a block can appear while the program runs.
    std::uint64_t registry_generation = 1;
    ServiceAnswer service_answer;
};
