#include "host/opn/fm_envelope.h"

#include <algorithm>

#include "host/opn/register_map.h"

namespace opn {
namespace {

constexpr int max_rate = 63;
constexpr int instant_attack_rate = 62;
constexpr int sustain_level_step_shift = 5;  // sustain level 1 = 3 dB = 32 envelope steps
constexpr int top_sustain_level = 15;        // means 93 dB, not 45
constexpr int total_level_shift = 3;         // total level 1 = 0.75 dB = 8 envelope steps

// SSG-type envelopes run over the upper half of the range, four times as fast.
using reg::ssg_type_alternate, reg::ssg_type_attack, reg::ssg_type_hold, reg::ssg_type_on;
constexpr int ssg_type_end = 0x200;
constexpr int ssg_type_speed = 4;

int key_scale_offset(const Operator& op)
{
    return op.key_code >> (3 - op.key_scale);
}

uint8_t scaled_rate(const Operator& op, int rate)
{
    if (rate == 0)
        return 0;
    return static_cast<uint8_t>(std::min(max_rate, rate + key_scale_offset(op)));
}

int effective_rate(const Operator& op)
{
    return op.rates[static_cast<int>(op.envelope_phase)];
}

int sustain_attenuation(const Operator& op)
{
    int level = op.sustain_level == top_sustain_level ? 31 : op.sustain_level;
    return level << sustain_level_step_shift;
}

bool ssg_type_active(const Operator& op)
{
    return (op.ssg_type & ssg_type_on) && op.envelope_phase != EnvelopePhase::release;
}

void start_attack(Operator& op)
{
    op.envelope_phase = EnvelopePhase::attack;
    op.held = false;
    if (effective_rate(op) >= instant_attack_rate) {
        op.attenuation = 0;
        op.envelope_phase = EnvelopePhase::decay;
    }
}

// At the end of an SSG-type ramp: repeat, turn over, or rest.
void ssg_type_turn(Operator& op)
{
    if (op.ssg_type & ssg_type_hold) {
        if (!op.held && (op.ssg_type & ssg_type_alternate))
            op.inverted = !op.inverted;
        op.held = true;
        op.attenuation = op.inverted ? ssg_type_end : envelope_max;
        return;
    }
    if (op.ssg_type & ssg_type_alternate)
        op.inverted = !op.inverted;
    else
        op.phase = 0;
    start_attack(op);
}

}  // namespace

void envelope_refresh_rates(Operator& op)
{
    op.rates[static_cast<int>(EnvelopePhase::attack)] = scaled_rate(op, op.attack_rate * 2);
    op.rates[static_cast<int>(EnvelopePhase::decay)] = scaled_rate(op, op.decay_rate * 2);
    op.rates[static_cast<int>(EnvelopePhase::sustain)] = scaled_rate(op, op.sustain_rate * 2);
    op.rates[static_cast<int>(EnvelopePhase::release)] = scaled_rate(op, op.release_rate * 4 + 2);
}

void envelope_key_on(Operator& op)
{
    if (op.key_on)
        return;
    op.key_on = true;
    op.phase = 0;
    op.inverted = (op.ssg_type & ssg_type_on) && (op.ssg_type & ssg_type_attack);
    start_attack(op);
}

void envelope_key_off(Operator& op)
{
    if (!op.key_on)
        return;
    op.key_on = false;
    if (op.inverted)
        op.attenuation = (ssg_type_end - op.attenuation) & envelope_max;
    op.inverted = false;
    op.held = false;
    op.envelope_phase = EnvelopePhase::release;
}

void envelope_tick(Operator& op, uint32_t counter, const Tables& t)
{
    if (op.attenuation == envelope_max && op.envelope_phase == EnvelopePhase::release)
        return;
    bool ssg = ssg_type_active(op);
    if (ssg && op.attenuation >= ssg_type_end && op.envelope_phase != EnvelopePhase::attack) {
        if (!op.held)
            ssg_type_turn(op);
        if (op.held)
            return;
    }
    if (op.envelope_phase == EnvelopePhase::attack) {
        if (op.attenuation == 0)
            op.envelope_phase = EnvelopePhase::decay;
    }
    if (op.envelope_phase == EnvelopePhase::decay && op.attenuation >= sustain_attenuation(op))
        op.envelope_phase = EnvelopePhase::sustain;

    int rate = effective_rate(op);
    unsigned shift = t.rate_shift[rate];
    if (counter & ((1u << shift) - 1))
        return;
    int increment = t.rate_increment[rate][(counter >> shift) & 7];
    if (increment == 0)
        return;
    if (op.envelope_phase == EnvelopePhase::attack) {
        if (rate >= instant_attack_rate)
            op.attenuation = 0;
        else
            op.attenuation = std::max(0, op.attenuation + ((~op.attenuation * increment) >> 4));
        return;
    }
    if (ssg) {
        if (op.attenuation < ssg_type_end)
            op.attenuation = std::min(ssg_type_end, op.attenuation + increment * ssg_type_speed);
        if (op.attenuation >= ssg_type_end && !op.held)
            ssg_type_turn(op);
        return;
    }
    if (op.ssg_type & ssg_type_on) {
        // Released, an SSG-type envelope still runs four times as fast, and falls silent at
        // the end of its range.
        op.attenuation += increment * ssg_type_speed;
        if (op.attenuation >= ssg_type_end)
            op.attenuation = envelope_max;
        return;
    }
    op.attenuation = std::min(envelope_max, op.attenuation + increment);
}

void envelope_refresh_output(Operator& op, int lfo_amplitude)
{
    int level = op.attenuation;
    if (op.inverted && !op.held)
        level = (ssg_type_end - level) & envelope_max;
    else if (op.inverted && op.held)
        level = 0;
    level += op.total_level << total_level_shift;
    if (op.am_on)
        level += lfo_amplitude;
    op.output_attenuation = std::min(level, envelope_max) << envelope_to_log_shift;
}

}  // namespace opn
