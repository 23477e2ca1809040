// The envelope generator of an FM operator: attack, decay, sustain and release at the chip's
// rates, total level, and the SSG-type repeating shapes.
#pragma once
#include <cstdint>

#include "host/opn/fm_operator.h"

namespace opn {

// The envelope steps once every this many samples.
constexpr int envelope_tick_samples = 3;

// Recomputes the effective rates after a rate, key scale or key code change.
void envelope_refresh_rates(Operator& op);
void envelope_key_on(Operator& op);
void envelope_key_off(Operator& op);
// One envelope tick at the shared envelope counter.
void envelope_tick(Operator& op, uint32_t counter, const Tables& t);
// Refreshes the attenuation the sine lookup adds: envelope, total level and LFO amplitude.
void envelope_refresh_output(Operator& op, int lfo_amplitude);

}  // namespace opn
