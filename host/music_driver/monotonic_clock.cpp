#include "host/music_driver/monotonic_clock.h"

#include "machine/base/clock.h"

double monotonic_seconds()
{
    return static_cast<double>(host_clock_us()) / 1e6;
}
