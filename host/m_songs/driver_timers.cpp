/*
 * Converts the loaded timer values to periods in master clocks: a timer-B value of 200 lasts 16 *
 * 56 = 896 samples. start() sets both first deadlines, and each overflow then adds one more
 * period.
 */
#include "host/m_songs/driver_timers.h"

namespace m_songs {
namespace {

constexpr uint64_t timer_a_range = 1024;  // overflow after 1024 - value samples
constexpr uint64_t timer_b_range = 256;   // after 16 * (256 - value) samples
constexpr uint64_t timer_b_samples_per_count = 16;

}  // namespace

void DriverTimers::start(uint64_t now)
{
    next_a_ = now + a_period();
    next_b_ = now + b_period();
}

uint64_t DriverTimers::a_period() const
{
    return (timer_a_range - a_value_) * clocks_per_sample_;
}

uint64_t DriverTimers::b_period() const
{
    return (timer_b_range - b_value_) * timer_b_samples_per_count * clocks_per_sample_;
}

}  // namespace m_songs
