// The SSG envelope generator: 32-step ramps in the shape register 0Dh selects.
#pragma once
#include <cstdint>

namespace opn {

struct SsgEnvelope {
    uint16_t period = 0;  // SSG ticks per step; 0 acts as 1
    uint16_t count = 0;
    uint8_t shape = 0;
    uint8_t position = 0;  // step within the current ramp
    bool rising = false;
    bool holding = true;
    uint8_t level = 0;  // 0-31
};

// Writing the shape register starts the envelope over.
void ssg_envelope_start(SsgEnvelope& envelope, uint8_t shape);
void ssg_envelope_tick(SsgEnvelope& envelope);

}  // namespace opn
