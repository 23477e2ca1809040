// One SSG square-wave generator: a 12-bit period counter flipping its output.
#pragma once
#include <algorithm>
#include <cstdint>

namespace opn {

struct SsgTone {
    uint16_t period = 0;  // in SSG ticks per half cycle; 0 acts as 1
    uint16_t count = 0;
    bool output = true;  // high after the reset, as measured
};

// Ticks until the output flips (at least 1).
inline int ssg_tone_ticks_to_flip(const SsgTone& tone)
{
    int period = std::max<int>(tone.period, 1);
    return tone.count >= period ? 1 : period - tone.count;
}

// Moves on by at most ssg_tone_ticks_to_flip ticks.
inline void ssg_tone_advance(SsgTone& tone, int ticks)
{
    tone.count = static_cast<uint16_t>(tone.count + ticks);
    if (tone.count >= std::max<int>(tone.period, 1)) {
        tone.count = 0;
        tone.output = !tone.output;
    }
}

}  // namespace opn
