// The chips' fixed tables: the log-sine and exponent tables of the operators, detune, envelope
// rate patterns, LFO steps, and the SSG's volume steps. Built once, shared by every chip.
#pragma once
#include <array>
#include <cstdint>

namespace opn {

constexpr int phase_steps = 1024;               // one sine cycle at the operator's 10-bit phase
constexpr uint16_t sine_negative_bit = 0x8000;  // set in sine_log for the wave's lower half
constexpr int attenuation_steps = 8192;         // log attenuation in 1/256 octaves, 13 bits
constexpr int envelope_max = 0x3FF;             // 10-bit envelope attenuation, 3/32 dB a step
constexpr int envelope_to_log_shift = 2;        // envelope step in log units (1/256 octave)
constexpr int ssg_volume_steps = 32;
constexpr int lfo_steps = 128;

struct Tables {
    // -log2(sin) of a 10-bit phase in 1/256 octaves, negative half flagged by sine_negative_bit.
    std::array<uint16_t, phase_steps> sine_log;
    // 2^(-x/256) as the operator's 13-bit magnitude.
    std::array<int16_t, attenuation_steps> level;
    // Detune added to the phase step, by detune 0-3 and key code 0-31.
    std::array<std::array<uint8_t, 32>, 4> detune;
    // Envelope counter shift and the 8-tick increment pattern of each of the 64 rates.
    std::array<uint8_t, 64> rate_shift;
    std::array<std::array<uint8_t, 8>, 64> rate_increment;
    // Samples per LFO step for the eight LFO frequencies.
    std::array<uint8_t, 8> lfo_divider;
    // Pitch change over a quarter LFO cycle in eight steps, per PM sensitivity: added to twice
    // the F-number, in units of 1/64 of its bits 10-4.
    std::array<std::array<uint8_t, 8>, 8> pm_steps;
    // LFO amplitude depth shift per AM sensitivity (0 means none).
    std::array<uint8_t, 4> am_shift;
    // SSG volume step 0-31 as a linear amplitude, 0 silent.
    std::array<int32_t, ssg_volume_steps> ssg_volume;
};

const Tables& tables();

// The peak of one SSG channel at full volume, in the chip's output units (a 16-bit DAC word).
constexpr int32_t ssg_full_scale = 8190;

}  // namespace opn
