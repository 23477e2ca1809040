// Playing the OPN family through its registers, for the files our own code writes:
// FM patches, notes, SSG tones and the OPNA's extra parts.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "host/opn/opn_chip.h"
#include "host/opn/register_map.h"

// Writes one register: port 0 or 1 (the OPNA's second bank), address, data.
using OpnRegisterWrite = std::function<void(int port, uint8_t address, uint8_t data)>;

struct FmOperatorPatch {
    uint8_t detune_multiple = 0x01;
    uint8_t total_level = 0x7F;
    uint8_t key_scale_attack = 0x1F;
    uint8_t am_decay = 0x00;
    uint8_t sustain_rate = 0x00;
    uint8_t sustain_level_release = 0x0F;
    uint8_t ssg_type_envelope = 0x00;
};

struct FmPatch {
    uint8_t feedback_algorithm = 0x07;
    FmOperatorPatch operators[4];                                            // operators 1 to 4
    uint8_t pan_lfo_sensitivity = opn::reg::pan_left | opn::reg::pan_right;  // no LFO
};

struct FmFrequency {
    int block = 0;
    int f_number = 0;
};

// `channel` counts 0-5 over both banks; channels 3-5 are the OPNA's.
void write_fm_patch(const OpnRegisterWrite& write, int channel, const FmPatch& patch);
// Block and F-number for `hertz` on a chip producing `sample_rate` samples a second.
FmFrequency fm_frequency_for(double hertz, double sample_rate);
void write_fm_frequency(const OpnRegisterWrite& write, int channel, FmFrequency frequency);
// Key on or off for the operators in `slots` (bit 0 operator 1 ... bit 3 operator 4).
void write_fm_key(const OpnRegisterWrite& write, int channel, bool on, int slots = 0x0F);
// The OPNA's channels 4-6 are off until this mode is set.
void enable_six_channels(const OpnRegisterWrite& write);

// SSG tone period for `hertz` from the SSG's clock (the master clock over 4 on the OPN, 8 on the OPNA).
int ssg_period_for(double hertz, double ssg_clock);
void write_ssg_tone(const OpnRegisterWrite& write, int channel, int period);

using opn::adpcm_unit_bytes;
// Fills the ADPCM-B memory from the 32-byte unit `first_unit` through the memory-data register,
// byte by byte, as a program on the machine does (S98 logs record it that way).
void upload_adpcm_b(const OpnRegisterWrite& write, uint32_t first_unit, const std::vector<uint8_t>& bytes);
// Plays the units [first_unit, last_unit] at `sample_rate` on a chip of `chip_rate` samples a second.
void play_adpcm_b(const OpnRegisterWrite& write, uint32_t first_unit, uint32_t last_unit, double sample_rate,
                  double chip_rate, uint8_t level);
// The same in two steps: everything but the start, then the start alone.
void set_up_adpcm_b(const OpnRegisterWrite& write, uint32_t first_unit, uint32_t last_unit, double sample_rate,
                    double chip_rate, uint8_t level);
void start_adpcm_b(const OpnRegisterWrite& write);

// Rhythm instruments, as bits of the rhythm key register.
enum RhythmInstrument {
    bass_drum = 0x01,
    snare_drum = 0x02,
    top_cymbal = 0x04,
    hi_hat = 0x08,
    tom = 0x10,
    rim_shot = 0x20
};
// Total level (0-63) and each instrument's level (0-31), every instrument on both sides.
void set_up_rhythm(const OpnRegisterWrite& write, uint8_t total_level, const uint8_t (&levels)[6]);
void strike_rhythm(const OpnRegisterWrite& write, int instruments);
