// The SSG noise generator: a 17-bit shift register stepped every 2 * period SSG ticks (the
// noise counter runs at half the tone counters' rate).
#pragma once
#include <algorithm>
#include <cstdint>

namespace opn {

struct SsgNoise {
    uint8_t period = 0;  // 5 bits; 0 acts as 1
    uint16_t count = 0;  // ticks since the last step
    uint32_t shift_register = 1;
};

// As measured, the output is the register's bit 3: the sequence bit 0 gives three steps later.
constexpr int noise_output_bit = 3;

inline bool ssg_noise_output(const SsgNoise& noise)
{
    return noise.shift_register >> noise_output_bit & 1;
}

inline int ssg_noise_ticks_to_step(const SsgNoise& noise)
{
    int period = 2 * std::max<int>(noise.period, 1);
    return noise.count >= period ? 1 : period - noise.count;
}

// Moves on by at most ssg_noise_ticks_to_step ticks.
inline void ssg_noise_advance(SsgNoise& noise, int ticks)
{
    noise.count = static_cast<uint16_t>(noise.count + ticks);
    if (noise.count < 2 * std::max<int>(noise.period, 1))
        return;
    noise.count = 0;
    // Taps at bits 0 and 3, the new bit entering at bit 16.
    uint32_t r = noise.shift_register;
    noise.shift_register = (r >> 1) | (((r ^ (r >> 3)) & 1) << 16);
}

}  // namespace opn
