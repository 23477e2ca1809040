// The SSG and ADPCM parts' software envelopes: the driver's own simple kind and the kind that
// works like an FM envelope.
#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

constexpr int8_t lowest_value = -15;
constexpr int8_t highest_value = 14;
constexpr uint8_t top_level = 15;
constexpr uint8_t stage_attack = 1, stage_decay = 2, stage_sustain = 3, stage_release = 4;
constexpr int8_t rate_bias = 16;

// Rates above 16 give the amount moved each step, and lower ones a doubled wait: 20 gives 4, while
// 10 gives -6 and then -12, which count_waits brings up to 1 before the level moves by one.
int8_t rate_count(uint8_t rate)
{
    auto count = static_cast<int8_t>(rate - rate_bias);
    return count < 0 ? static_cast<int8_t>(count * 2) : count;
}

// The first kind's value stays within -15..14; anything else falls to -15.
void hold_value(SoftEnvelope& envelope)
{
    if (envelope.value < lowest_value || envelope.value > highest_value)
        envelope.value = lowest_value;
}

void step_first_kind(SoftEnvelope& envelope)
{
    if (envelope.phase == SoftEnvelope::attack) {
        // restart_envelope goes straight to decay when the length is 0, since this countdown would
        // step past 0 and run on.
        if (--envelope.attack_length != 0)
            return;
        envelope.phase = SoftEnvelope::decay;
        envelope.value = envelope.decay_depth;
        return;
    }
    if (envelope.phase != SoftEnvelope::release) {
        // sustain_rate is both switch and countdown: 0 holds the value, and 3 lowers it by one on
        // every third step. The reload below is needed because a spent count of 0 would read as a
        // hold.
        if (envelope.sustain_rate == 0 || --envelope.sustain_rate != 0)
            return;
        envelope.sustain_rate = envelope.sustain_rate_set;
    } else {
        // In release a rate of 0 is the opposite of a hold: the value drops to the bottom at once.
        if (envelope.release_rate == 0) {
            envelope.value = lowest_value;
            return;
        }
        if (--envelope.release_rate != 0)
            return;
        envelope.release_rate = envelope.release_rate_set;
    }
    --envelope.value;
    hold_value(envelope);
}

// A rate's count above zero moves the level by itself each step; at or below zero it creeps up
// one a step first (a rate of 0 holds).
bool count_waits(int8_t& count, uint8_t rate)
{
    // A count of -6 is raised on seven steps until it is 1, and the eighth step moves the level.
    if (static_cast<int8_t>(count - 1) >= 0)
        return false;
    if (rate != 0)
        ++count;
    return true;
}

void step_second_kind(SoftEnvelope& envelope)
{
    switch (envelope.stage) {
    case stage_attack:
        if (count_waits(envelope.attack_count, envelope.attack_rate))
            return;
        // At rate 20 the count is 4, so from 0 the level goes 4, 8, 12 and then holds at 15.
        envelope.level = static_cast<uint8_t>(envelope.level + envelope.attack_count);
        if (envelope.level >= top_level) {
            envelope.level = top_level;
            ++envelope.stage;
            // With the sustain level at the top there is nothing to decay, so that stage is
            // skipped.
            if (envelope.sustain_level == top_level)
                ++envelope.stage;
            return;
        }
        envelope.attack_count = static_cast<int8_t>(envelope.attack_rate - rate_bias);
        return;
    case stage_decay: {
        if (count_waits(envelope.decay_count, envelope.decay_rate))
            return;
        auto amount = static_cast<uint8_t>(envelope.decay_count);
        // From level 15 with an amount of 4 and a sustain level of 10, the first step gives 11;
        // the next would give 7, so the level stops at 10 and sustain begins.
        if (envelope.level < amount || envelope.level - amount < envelope.sustain_level) {
            envelope.level = envelope.sustain_level;
            ++envelope.stage;
            return;
        }
        envelope.level = static_cast<uint8_t>(envelope.level - amount);
        envelope.decay_count = rate_count(envelope.decay_rate);
        return;
    }
    case stage_sustain: {
        if (count_waits(envelope.sustain_count, envelope.sustain_rate2))
            return;
        auto amount = static_cast<uint8_t>(envelope.sustain_count);
        envelope.level = envelope.level >= amount ? static_cast<uint8_t>(envelope.level - amount) : 0;
        envelope.sustain_count = rate_count(envelope.sustain_rate2);
        return;
    }
    default: {
        if (count_waits(envelope.release_count, envelope.release_rate2))
            return;
        auto amount = static_cast<uint8_t>(envelope.release_count);
        envelope.level = envelope.level >= amount ? static_cast<uint8_t>(envelope.level - amount) : 0;
        // Release rates are doubled before the bias comes off: 5 gives -6, a wait, and 10 gives 4
        // a step.
        envelope.release_count = static_cast<int8_t>(envelope.release_rate2 * 2 - rate_bias);
        return;
    }
    }
}

bool step_once(SoftEnvelope& envelope)
{
    if (envelope.phase == SoftEnvelope::second_kind) {
        if (envelope.stage == 0)
            return false;
        uint8_t before = envelope.level;
        step_second_kind(envelope);
        return envelope.level != before;
    }
    int8_t before = envelope.value;
    step_first_kind(envelope);
    return envelope.value != before;
}

}  // namespace

void restart_envelope(Driver& driver, Part& part)
{
    (void)driver;
    SoftEnvelope& envelope = part.envelope;
    if (envelope.phase == SoftEnvelope::second_kind) {
        envelope.attack_count = static_cast<int8_t>(envelope.attack_rate - rate_bias);
        envelope.decay_count = rate_count(envelope.decay_rate);
        envelope.sustain_count = rate_count(envelope.sustain_rate2);
        envelope.release_count = static_cast<int8_t>(envelope.release_rate2 * 2 - rate_bias);
        envelope.level = envelope.attack_level;
        envelope.stage = stage_attack;
        step_once(envelope);
        return;
    }
    envelope.phase = SoftEnvelope::attack;
    envelope.value = 0;
    envelope.attack_length = envelope.attack_length_set;
    if (envelope.attack_length == 0) {
        envelope.phase = SoftEnvelope::decay;
        envelope.value = envelope.decay_depth;
    }
    envelope.sustain_rate = envelope.sustain_rate_set;
    envelope.release_rate = envelope.release_rate_set;
}

bool step_envelope(Driver& driver, Part& part)
{
    SoftEnvelope& envelope = part.envelope;
    if (!envelope.on_timer_a)
        return step_once(envelope);
    // The byte subtraction stays right when the count wraps: from 250 round to 3 it gives 9 steps.
    auto ticks = static_cast<uint8_t>(driver.timer_a_count - driver.timer_a_at_tick);
    bool changed = false;
    // step_once stands on the left of the || so that it runs every time, even after a change has
    // been seen.
    while (ticks-- > 0)
        changed = step_once(envelope) || changed;
    return changed;
}

void release_envelope(Part& part)
{
    if (part.note == rest_note)
        return;
    // For the second kind, phase only says which kind the envelope is, and stage holds its
    // progress; writing release into phase would turn it into the first kind.
    if (part.envelope.phase == SoftEnvelope::second_kind)
        part.envelope.stage = stage_release;
    else
        part.envelope.phase = SoftEnvelope::release;
}

}  // namespace m_songs
