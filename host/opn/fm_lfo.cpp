#include "host/opn/fm_lfo.h"

namespace opn {
namespace {

constexpr uint8_t lfo_enable_bit = 0x08;
constexpr uint8_t lfo_frequency_mask = 0x07;
constexpr int half_cycle = lfo_steps / 2;
constexpr int quarter_cycle = lfo_steps / 4;

}  // namespace

void lfo_write(Lfo& lfo, uint8_t data) {
    lfo.enabled = data & lfo_enable_bit;
    lfo.frequency = data & lfo_frequency_mask;
    if (!lfo.enabled) {
        lfo.step = 0;
        lfo.sample_count = 0;
    }
}

bool lfo_advance(Lfo& lfo, const Tables& t) {
    if (!lfo.enabled)
        return false;
    if (++lfo.sample_count < t.lfo_divider[lfo.frequency])
        return false;
    lfo.sample_count = 0;
    lfo.step = (lfo.step + 1) % lfo_steps;
    return true;
}

int lfo_amplitude(const Lfo& lfo, int am_sensitivity, const Tables& t) {
    if (am_sensitivity == 0)
        return 0;
    // A triangle from 126 envelope steps (11.8 dB) down to 0 and back up.
    int triangle = lfo.step < half_cycle ? half_cycle - 1 - lfo.step : lfo.step - half_cycle;
    return (triangle * 2) >> t.am_shift[am_sensitivity];
}

int32_t lfo_pitch_ratio(const Lfo& lfo, int pm_sensitivity, const Tables& t) {
    if (pm_sensitivity == 0)
        return 0;
    // A triangle through +peak and -peak, 32 steps a quarter cycle.
    int position = lfo.step % half_cycle;
    int rise = position < quarter_cycle ? position : half_cycle - position;
    int32_t value = t.pm_peak_ratio[pm_sensitivity] * rise / quarter_cycle;
    return lfo.step < half_cycle ? value : -value;
}

}  // namespace opn
