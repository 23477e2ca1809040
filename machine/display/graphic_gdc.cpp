#include "machine/display/display_devices.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"

namespace {

// 56.42 frames a second: frame n starts at ceil(n * 1e8 / 5642) microseconds.
constexpr std::int64_t frames_per_1e8_us = 5642;
constexpr std::int64_t frame_scale_us = 100000000;
constexpr std::int64_t retrace_length_us = 1100;  // the last part of each frame

std::int64_t frame_index(MachineTime time)
{
    return time * frames_per_1e8_us / frame_scale_us;
}

MachineTime frame_start(std::int64_t frame)
{
    return (frame * frame_scale_us + frames_per_1e8_us - 1) / frames_per_1e8_us;
}

// The frame whose start is at or before `time`, mending the rounding of frame_index.
std::int64_t frame_containing(MachineTime time)
{
    std::int64_t frame = frame_index(time);
    while (frame_start(frame + 1) <= time)
        ++frame;
    while (frame_start(frame) > time)
        --frame;
    return frame;
}

constexpr int identical_reads_before_wait = 3;

}

double frame_length_us()
{
    return static_cast<double>(frame_scale_us) / frames_per_1e8_us;
}

bool retrace_at(MachineTime time)
{
    std::int64_t frame = frame_containing(time);
    return time >= frame_start(frame + 1) - retrace_length_us;
}

MachineTime next_retrace_edge(MachineTime time)
{
    std::int64_t frame = frame_containing(time);
    MachineTime retrace_start = frame_start(frame + 1) - retrace_length_us;
    return time < retrace_start ? retrace_start : frame_start(frame + 1);
}

std::uint8_t graphic_gdc_status(Machine& machine)
{
    RetraceWatch& watch = machine.display.retrace;
    MachineTime now = clock_now(machine.clock);
    int bit = retrace_at(now) ? 1 : 0;
    if (bit == watch.last_bit) {
        ++watch.repeat_count;
    } else {
        watch.last_bit = bit;
        watch.repeat_count = 1;
    }
    if (watch.repeat_count >= identical_reads_before_wait) {
        // A wait loop that keeps reading the same bit sees nothing new before the next edge.
        MachineTime edge = next_retrace_edge(now);
        idle_wait_until(machine, edge);
        bit = retrace_at(clock_now(machine.clock)) ? 1 : 0;
        watch.last_bit = bit;
        // The read that shows the edge ends one wait; the next wait loop gets its two quick reads again.
        watch.repeat_count = 0;
    }
    // A DOS time read after a retrace read is not a repeat of the one before (a fade's clock updates).
    machine.idle.last_dos_seconds = -1;
    idle_clock_read(machine);
    return bit ? gdc_vertical_retrace : 0;
}
