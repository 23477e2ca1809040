#include "host/opn/fm_lfo.h"

#include "host/opn/register_map.h"

namespace opn {
namespace {

constexpr int half_cycle = lfo_steps / 2;
constexpr int pitch_lead = 0;
constexpr int pitch_group_steps = 4;
constexpr int pitch_groups_per_quarter = 8;

}  // namespace

void lfo_write(Lfo& lfo, uint8_t data)
{
    lfo.enabled = data & reg::lfo_enable;
    lfo.frequency = reg::lfo_rate.get(data);
    if (!lfo.enabled) {
        lfo.step = 0;
        lfo.sample_count = 0;
    }
}

bool lfo_advance(Lfo& lfo, const Tables& t)
{
    if (!lfo.enabled)
        return false;
    if (++lfo.sample_count < t.lfo_divider[lfo.frequency])
        return false;
    lfo.sample_count = 0;
    lfo.step = (lfo.step + 1) % lfo_steps;
    return true;
}

int lfo_amplitude(const Lfo& lfo, int am_sensitivity, const Tables& t)
{
    if (am_sensitivity == 0)
        return 0;
    // A triangle from 126 envelope steps (11.8 dB) down to 0 and back up.
    int triangle = lfo.step < half_cycle ? half_cycle - 1 - lfo.step : lfo.step - half_cycle;
    return (triangle * 2) >> t.am_shift[am_sensitivity];
}

int lfo_pitch_step(const Lfo& lfo, int pm_sensitivity, const Tables& t)
{
    if (pm_sensitivity == 0)
        return 0;
    // Sixteen pitch steps a half cycle, four LFO steps each, led by one LFO step; up and back
    // down in the first half, below the note in the second.
    int position = (lfo.step + pitch_lead) % lfo_steps;
    int group = (position % half_cycle) / pitch_group_steps;
    int rise = group < pitch_groups_per_quarter ? group : 2 * pitch_groups_per_quarter - 1 - group;
    int value = t.pm_steps[pm_sensitivity][rise];
    return position < half_cycle ? value : -value;
}

}  // namespace opn
