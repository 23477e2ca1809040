#include "host/opn/timers.h"

#include "host/opn/register_map.h"

namespace opn {
namespace {

constexpr uint8_t run_a = 0x01, run_b = 0x02;
constexpr uint8_t flag_a_enable = 0x04, flag_b_enable = 0x08;
constexpr uint8_t reset_a = 0x10, reset_b = 0x20;
constexpr uint8_t flag_a = 0x01, flag_b = 0x02;
constexpr int timer_a_range = 1024;
constexpr int timer_b_range = 256;
constexpr int timer_b_samples_per_count = 16;

}  // namespace

void Timers::write(uint8_t address, uint8_t data) {
    switch (address) {
    case reg::timer_a_high:
        a_value_ = static_cast<uint16_t>((data << 2) | (a_value_ & 3));
        break;
    case reg::timer_a_low:
        a_value_ = static_cast<uint16_t>((a_value_ & ~3u) | (data & 3));
        break;
    case reg::timer_b:
        b_value_ = data;
        break;
    case reg::timer_control:
        if ((data & run_a) && !(control_ & run_a))
            a_count_ = timer_a_range - a_value_;
        if ((data & run_b) && !(control_ & run_b))
            b_count_ = (timer_b_range - b_value_) * timer_b_samples_per_count;
        if (data & reset_a)
            flags_ &= ~flag_a;
        if (data & reset_b)
            flags_ &= ~flag_b;
        control_ = data;
        break;
    }
}

bool Timers::advance() {
    bool a_overflow = false;
    if ((control_ & run_a) && --a_count_ <= 0) {
        a_count_ = timer_a_range - a_value_;
        a_overflow = true;
        if (control_ & flag_a_enable)
            flags_ |= flag_a;
    }
    if ((control_ & run_b) && --b_count_ <= 0) {
        b_count_ = (timer_b_range - b_value_) * timer_b_samples_per_count;
        if (control_ & flag_b_enable)
            flags_ |= flag_b;
    }
    return a_overflow;
}

}  // namespace opn
