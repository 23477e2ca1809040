// A source of timed register writes for the chips: a log's commands, or a sequencer turning a
// compiled song into writes on the chip's own timer. The decoder and the log export take either.
#pragma once
#include <cstdint>
#include <span>

#include "host/register_logs/register_log.h"

namespace register_logs {

struct LogSink {
    virtual ~LogSink() = default;
    virtual void write_register(int chip, int port, uint8_t address, uint8_t data) = 0;
    virtual void write_memory(int chip, size_t offset, std::span<const uint8_t> bytes) = 0;
    // The song's loop point: the writes from here repeat. Told each time the song comes to it,
    // its first pass included, before the writes at that point.
    virtual void mark_loop() {}
};

class TimedWrites {
public:
    virtual ~TimedWrites() = default;
    // The chips written to and the time base (units_per_second) the waits count in.
    virtual const LogLayout& layout() const = 0;
    // Runs the writes up to the next wait and returns its length in the layout's time units;
    // 0 when the song has ended.
    virtual uint64_t run_to_wait(LogSink& sink) = 0;
};

}  // namespace register_logs
