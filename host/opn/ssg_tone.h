// One SSG square-wave generator: a 12-bit period counter flipping its output.
#pragma once
#include <cstdint>

namespace opn {

struct SsgTone {
    uint16_t period = 0;  // in SSG ticks per half cycle; 0 acts as 1
    uint16_t count = 0;
    bool output = false;
};

inline void ssg_tone_tick(SsgTone& tone) {
    if (++tone.count >= tone.period) {
        tone.count = 0;
        tone.output = !tone.output;
    }
}

}  // namespace opn
