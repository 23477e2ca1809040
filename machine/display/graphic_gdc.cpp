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
    return static_cast<std::uint8_t>(idle_poll(
        machine, PollKind::retrace, [&] { return retrace_at(clock_now(machine.clock)) ? gdc_vertical_retrace : 0; }));
}
