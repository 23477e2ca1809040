// The OPNA's low-frequency oscillator: a 128-step cycle feeding amplitude and pitch modulation.
#pragma once
#include <cstdint>

#include "host/opn/tables.h"

namespace opn {

struct Lfo {
    bool enabled = false;
    uint8_t frequency = 0;
    int sample_count = 0;
    int step = 0;  // 0-127 within the cycle
};

// Register 22h: bit 3 runs the LFO, bits 2-0 its frequency; stopping it returns it to step 0.
void lfo_write(Lfo& lfo, uint8_t data);
// One sample; true when the step moved on.
bool lfo_advance(Lfo& lfo, const Tables& t);
// Attenuation added to AM operators, in envelope steps, for an AM sensitivity.
int lfo_amplitude(const Lfo& lfo, int am_sensitivity, const Tables& t);
// The pitch modulation's signed step for a PM sensitivity (see Tables::pm_steps).
int lfo_pitch_step(const Lfo& lfo, int pm_sensitivity, const Tables& t);

}  // namespace opn
