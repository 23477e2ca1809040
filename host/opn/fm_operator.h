// One FM operator: its registers, phase generator and envelope state, and its output.
#pragma once
#include <array>
#include <cstdint>

#include "host/opn/tables.h"

namespace opn {

enum class EnvelopePhase : uint8_t { attack, decay, sustain, release };

constexpr uint32_t phase_mask = (1u << 20) - 1;  // 20-bit phase accumulator
constexpr int phase_fraction_bits = 10;          // below the 10-bit sine phase

struct Operator {
    // Registers.
    uint8_t detune = 0;
    uint8_t multiple = 0;
    uint8_t total_level = 0;
    uint8_t key_scale = 0;
    uint8_t attack_rate = 0;
    uint8_t decay_rate = 0;
    uint8_t sustain_rate = 0;
    uint8_t release_rate = 0;
    uint8_t sustain_level = 0;
    uint8_t ssg_type = 0;  // bit 3 on, bits 2-0 attack/alternate/hold
    bool am_on = false;

    // Phase generator.
    uint32_t phase = 0;
    uint32_t phase_step = 0;
    uint8_t key_code = 0;

    // Envelope generator.
    std::array<uint8_t, 4> rates{};  // effective rate of each envelope phase, key scaling applied
    int attenuation = envelope_max;
    EnvelopePhase envelope_phase = EnvelopePhase::release;
    bool key_on = false;
    bool inverted = false;  // SSG-type output turned upside down
    bool held = false;      // SSG-type envelope resting at its end
    bool struck = false;    // keyed on since the last sample: silent in the next
    // Envelope, total level and LFO amplitude, in log units, ready for the sine lookup.
    int output_attenuation = envelope_max << envelope_to_log_shift;
};

// Phase step from F-number, block, detune and multiple; pitch_step is the LFO's pitch step
// (0 without pitch modulation).
void set_operator_frequency(Operator& op, unsigned f_number, unsigned block, int pitch_step, const Tables& t);

// Key code of an F-number and block: block in bits 4-2, the F-number's top bits below.
uint8_t key_code_of(unsigned f_number, unsigned block);

inline int32_t operator_output(Operator& op, int32_t modulation, const Tables& t)
{
    uint32_t sine_phase = (op.phase >> phase_fraction_bits) + static_cast<uint32_t>(modulation);
    op.phase = (op.phase + op.phase_step) & phase_mask;
    uint16_t sine = t.sine_log[sine_phase & (phase_steps - 1)];
    int32_t magnitude = t.level[(sine & ~sine_negative_bit) + op.output_attenuation];
    return (sine & sine_negative_bit) ? -magnitude : magnitude;
}

// What a channel's carriers give the output: as measured, two steps short of their sum as
// operator values, down to silence.
inline int32_t carrier_value(int32_t value)
{
    constexpr int32_t output_shortfall = 2;
    if (value > output_shortfall)
        return value - output_shortfall;
    if (value < -output_shortfall)
        return value + output_shortfall;
    return 0;
}

}  // namespace opn
