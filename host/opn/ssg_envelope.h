// The SSG envelope generator: 32-step ramps in the shape register 0Dh selects.
#pragma once
#include <algorithm>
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

// Writing the shape register starts the ramps over; the period counter runs on, as measured.
void ssg_envelope_start(SsgEnvelope& envelope, uint8_t shape);
// The step at the end of a period.
void ssg_envelope_step(SsgEnvelope& envelope);

// Ticks until the next step; a resting envelope never steps.
inline int ssg_envelope_ticks_to_step(const SsgEnvelope& envelope)
{
    constexpr int never = 1 << 30;
    if (envelope.holding)
        return never;
    int period = std::max<int>(envelope.period, 1);
    return envelope.count >= period ? 1 : period - envelope.count;
}

// Moves on by at most ssg_envelope_ticks_to_step ticks.
inline void ssg_envelope_advance(SsgEnvelope& envelope, int ticks)
{
    int period = std::max<int>(envelope.period, 1);
    int count = envelope.count + ticks;
    if (envelope.holding) {
        // The period counter runs on while the envelope rests.
        envelope.count = static_cast<uint16_t>(count >= period ? count % period : count);
        return;
    }
    envelope.count = static_cast<uint16_t>(count);
    if (count >= period) {
        envelope.count = 0;
        ssg_envelope_step(envelope);
    }
}

}  // namespace opn
