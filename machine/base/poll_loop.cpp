#include "machine/base/poll_loop.h"

#include <algorithm>
#include <iterator>

namespace {

int recorded_depth(const PollLoopWatch& watch)
{
    return static_cast<int>(std::min<std::uint64_t>(watch.polls, longest_poll_cycle));
}

bool changes_answer(const PollLoopWatch& watch, const PollRecord& record)
{
    auto kind = static_cast<int>(record.kind);
    return kind < changing_poll_kinds && watch.answered[kind] && watch.last_answer[kind] != record.answer;
}

void start_stretch(PollLoopWatch& watch)
{
    watch.polls = 0;
    std::fill(std::begin(watch.matching_run), std::end(watch.matching_run), 0);
}

}

void poll_loop_reset(PollLoopWatch& watch)
{
    start_stretch(watch);
}

const PollRecord& poll_loop_recent(const PollLoopWatch& watch, int back)
{
    std::uint64_t index = (watch.polls - static_cast<std::uint64_t>(back)) % longest_poll_cycle;
    return watch.recent[index];
}

int poll_loop_completed_by(const PollLoopWatch& watch, const PollRecord& next)
{
    if (changes_answer(watch, next))
        return 0;
    int depth = recorded_depth(watch);
    for (int length = 1; length <= depth; ++length) {
        // After `next`, the last three cycles of this length would be one block seen three times.
        bool repeats = next == poll_loop_recent(watch, length);
        if (repeats && watch.matching_run[length] + 1 >= (cycle_sightings_before_wait - 1) * length)
            return length;
    }
    return 0;
}

void poll_loop_record(PollLoopWatch& watch, const PollRecord& record)
{
    auto kind = static_cast<int>(record.kind);
    if (kind < changing_poll_kinds) {
        bool changed = changes_answer(watch, record);
        watch.last_answer[kind] = record.answer;
        watch.answered[kind] = true;
        // The read that shows a change ends the loop that waited for it.
        if (changed) {
            start_stretch(watch);
            return;
        }
    }
    int depth = recorded_depth(watch);
    for (int length = 1; length <= longest_poll_cycle; ++length) {
        bool repeats = length <= depth && record == poll_loop_recent(watch, length);
        watch.matching_run[length] = repeats ? watch.matching_run[length] + 1 : 0;
    }
    watch.recent[watch.polls % longest_poll_cycle] = record;
    ++watch.polls;
}
