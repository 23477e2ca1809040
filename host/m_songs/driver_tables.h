// The driver's constant tables: pitches (equal temperament, A = 440 Hz), the carriers of each
// FM algorithm, and how each drum of the rhythm part strikes the OPNA's rhythm section.
#pragma once
#include <array>
#include <cstdint>

#include "host/opn/register_map.h"

namespace m_songs {

constexpr int semitones = 12;

namespace reg = opn::reg;
// 27h as the driver writes it: both timers running with their flags enabled and reset, channel 3
// normal or with its own operator frequencies; the resets are never kept in the written byte.
constexpr uint8_t timers_running = reg::timer_run_a | reg::timer_run_b | reg::timer_flag_enable_a |
                                   reg::timer_flag_enable_b | reg::timer_reset_a | reg::timer_reset_b;
constexpr uint8_t mode_normal = timers_running | reg::channel3_mode.put(reg::channel3_normal);
constexpr uint8_t mode_operators = timers_running | reg::channel3_mode.put(reg::channel3_special);
constexpr uint8_t mode_written_bits = static_cast<uint8_t>(~(reg::timer_reset_a | reg::timer_reset_b));
// The key-on byte's operator bits, all four.
constexpr uint8_t all_slots = reg::key_on_slots.mask();

// FM F-numbers of C to B; the block is the note's octave nibble.
extern const std::array<uint16_t, semitones> fm_f_numbers;
// SSG tone periods of C to B in the lowest octave, halved for each octave up.
extern const std::array<uint16_t, semitones> ssg_periods;
// ADPCM-B delta-N of C to B in the sixth octave, halved for each octave down.
extern const std::array<uint16_t, semitones> adpcm_delta_n;

// The carriers of algorithms 0-7, in slot bits 7 (operator 4) to 4 (operator 1).
extern const std::array<uint8_t, 8> carrier_slots;
// The modulators whose TL a voice sets, in register order (bit 7 operator 1, 6 operator 3,
// 5 operator 2, 4 operator 4) repeated in the low nibble.
extern const std::array<uint8_t, 8> modulator_registers;

// One drum of the rhythm part on the rhythm section: instrument register, its pan and level, key.
struct RhythmShot {
    uint8_t instrument_register;
    uint8_t pan_level;
    uint8_t key;
};
constexpr int rhythm_drum_count = 11;
extern const std::array<RhythmShot, rhythm_drum_count> rhythm_shots;

}  // namespace m_songs
