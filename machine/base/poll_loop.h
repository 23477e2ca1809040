// Recognises a program that spins in a polling loop: the same polls coming back with the same answers.
#pragma once
#include <cstdint>

// What a poll reads: things time or input can change, and memory, which only a write changes.
enum class PollKind : std::uint8_t { dos_time, retrace, key, mouse_left, mouse_right, memory };
inline constexpr int changing_poll_kinds = 5;  // the kinds before `memory`

struct PollRecord {
    PollKind kind = PollKind::memory;
    std::uint64_t answer = 0;  // what the poll returned (registers or byte), packed
    bool operator==(const PollRecord&) const = default;
};

// The longest loop recognised, in polls; a loop counts once its polls came back three times in a row.
inline constexpr int longest_poll_cycle = 16;
inline constexpr int cycle_sightings_before_wait = 3;

// The polls of the current stretch: since the last call that was not a poll, or the last poll
// whose answer changed (that poll ended a loop; what the program does next starts afresh).
struct PollLoopWatch {
    PollRecord recent[longest_poll_cycle];  // ring: the latest polls
    std::uint64_t polls = 0;
    // matching_run[k]: how many polls in a row equalled the poll k places before them.
    int matching_run[longest_poll_cycle + 1] = {};
    // The last answer of each changing kind, kept across stretches.
    std::uint64_t last_answer[changing_poll_kinds] = {};
    bool answered[changing_poll_kinds] = {};
};

// Something else happened: the polls that follow start a new stretch.
void poll_loop_reset(PollLoopWatch& watch);
// The length of the loop that `next` would show for the third time in a row, or 0.
int poll_loop_completed_by(const PollLoopWatch& watch, const PollRecord& next);
// Adds a poll to the stretch; a changed answer starts a new stretch after it.
void poll_loop_record(PollLoopWatch& watch, const PollRecord& record);
// The poll `back` places before the next one (1: the latest); back is 1..longest_poll_cycle.
const PollRecord& poll_loop_recent(const PollLoopWatch& watch, int back);
