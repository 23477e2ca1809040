// One pass of a song's timed writes: from its start to its end, or to where its loop first
// repeats. The log export writes it out; the song facts take its length and loop from it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "host/register_logs/timed_writes.h"

// What the pass is told, in order: the writes, the waits between them and the loop point.
class PassSink {
public:
    virtual ~PassSink() = default;
    virtual void write_register(int chip, int port, uint8_t address, uint8_t data) = 0;
    virtual void write_memory(int chip, size_t offset, std::span<const uint8_t> bytes) = 0;
    virtual void wait(uint64_t units) = 0;
    // Where the loop starts; taken back by no_loop when the song turned out not to repeat it.
    virtual void loop_point() { }
    virtual void no_loop() { }
    // True to end the pass early (the sink has taken all it can).
    virtual bool full() const { return false; }
};

struct WritesPass {
    enum class End { ended, looped, too_long, full };
    End end = End::ended;
    uint64_t length_units = 0;           // the pass, its loop once
    std::optional<uint64_t> loop_units;  // where the loop starts, when it repeats and takes time
};

// Walks `writes` (made to loop) for one pass, at most `longest_units` long.
WritesPass walk_one_pass(register_logs::TimedWrites& writes, PassSink& sink, uint64_t longest_units);
