// The SSG noise generator: a 17-bit shift register stepped every 2 * period SSG ticks.
#pragma once
#include <cstdint>

namespace opn {

struct SsgNoise {
    uint8_t period = 0;  // 5 bits; 0 acts as 1
    uint8_t count = 0;
    bool half = false;  // the noise counter runs at half the tone counters' rate
    uint32_t shift_register = 1;
};

inline bool ssg_noise_output(const SsgNoise& noise) {
    return noise.shift_register & 1;
}

inline void ssg_noise_tick(SsgNoise& noise) {
    noise.half = !noise.half;
    if (noise.half)
        return;
    if (++noise.count < noise.period)
        return;
    noise.count = 0;
    // Taps at bits 0 and 3, the new bit entering at bit 16.
    uint32_t r = noise.shift_register;
    noise.shift_register = (r >> 1) | (((r ^ (r >> 3)) & 1) << 16);
}

}  // namespace opn
