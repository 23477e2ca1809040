#include "host/opn/timers.h"

#include "host/opn/register_map.h"

namespace opn {
namespace {

using reg::status_timer_a, reg::status_timer_b, reg::timer_run_a, reg::timer_run_b;
constexpr int timer_a_range = 1024;
constexpr int timer_b_range = 256;
constexpr int timer_b_samples_per_count = 16;

}  // namespace

void Timers::write(uint8_t address, uint8_t data)
{
    switch (address) {
    case reg::timer_a_high:
        a_value_ = static_cast<uint16_t>((data << reg::timer_a_low_bits.width) |
                                         (a_value_ & reg::timer_a_low_bits.mask()));
        break;
    case reg::timer_a_low:
        a_value_ = static_cast<uint16_t>((a_value_ & ~unsigned{reg::timer_a_low_bits.mask()}) |
                                         reg::timer_a_low_bits.get(data));
        break;
    case reg::timer_b:
        b_value_ = data;
        break;
    case reg::timer_control:
        if ((data & timer_run_a) && !(control_ & timer_run_a))
            a_count_ = timer_a_range - a_value_;
        if ((data & timer_run_b) && !(control_ & timer_run_b))
            b_count_ = (timer_b_range - b_value_) * timer_b_samples_per_count;
        if (data & reg::timer_reset_a)
            flags_ &= ~status_timer_a;
        if (data & reg::timer_reset_b)
            flags_ &= ~status_timer_b;
        control_ = data;
        break;
    }
}

bool Timers::advance()
{
    bool a_overflow = false;
    if ((control_ & timer_run_a) && --a_count_ <= 0) {
        a_count_ = timer_a_range - a_value_;
        a_overflow = true;
        if (control_ & reg::timer_flag_enable_a)
            flags_ |= status_timer_a;
    }
    if ((control_ & timer_run_b) && --b_count_ <= 0) {
        b_count_ = (timer_b_range - b_value_) * timer_b_samples_per_count;
        if (control_ & reg::timer_flag_enable_b)
            flags_ |= status_timer_b;
    }
    return a_overflow;
}

}  // namespace opn
