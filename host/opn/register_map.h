// Register addresses of the OPN family, as the chips' register maps lay them out.
#pragma once
#include <cstdint>

namespace opn::reg {

// SSG (both banks' port 0).
constexpr uint8_t ssg_first = 0x00;
constexpr uint8_t ssg_last = 0x0F;
constexpr uint8_t ssg_tone_fine = 0x00;    // + 2 * channel
constexpr uint8_t ssg_tone_coarse = 0x01;  // + 2 * channel
constexpr uint8_t ssg_noise_period = 0x06;
constexpr uint8_t ssg_mixer = 0x07;
constexpr uint8_t ssg_level = 0x08;  // + channel
constexpr uint8_t ssg_envelope_fine = 0x0B;
constexpr uint8_t ssg_envelope_coarse = 0x0C;
constexpr uint8_t ssg_envelope_shape = 0x0D;

// Rhythm section (OPNA, port 0).
constexpr uint8_t rhythm_key = 0x10;
constexpr uint8_t rhythm_total_level = 0x11;
constexpr uint8_t rhythm_instrument_first = 0x18;  // 18h-1Dh: pan and level per instrument
constexpr uint8_t rhythm_instrument_last = 0x1D;

// Common registers (port 0).
constexpr uint8_t lfo_control = 0x22;
constexpr uint8_t timer_a_high = 0x24;
constexpr uint8_t timer_a_low = 0x25;
constexpr uint8_t timer_b = 0x26;
constexpr uint8_t timer_control = 0x27;  // timers and the channel-3 mode
constexpr uint8_t key_on = 0x28;
constexpr uint8_t mode_and_irq = 0x29;  // OPNA: bit 7 turns on channels 4-6
constexpr uint8_t prescaler_divide_6 = 0x2D;
constexpr uint8_t prescaler_divide_3 = 0x2E;
constexpr uint8_t prescaler_divide_2 = 0x2F;

// FM operator registers: base + channel (0-2) + 4 * slot register offset.
constexpr uint8_t detune_multiple = 0x30;
constexpr uint8_t total_level = 0x40;
constexpr uint8_t key_scale_attack = 0x50;
constexpr uint8_t am_decay = 0x60;
constexpr uint8_t sustain_rate = 0x70;
constexpr uint8_t sustain_level_release = 0x80;
constexpr uint8_t ssg_type_envelope = 0x90;
constexpr uint8_t operator_last = 0x9F;

// FM channel registers: base + channel (0-2).
constexpr uint8_t frequency_low = 0xA0;
constexpr uint8_t frequency_high = 0xA4;          // block in bits 5-3, F-number bits 10-8
constexpr uint8_t channel3_frequency_low = 0xA8;  // A8h-AAh: operators of channel 3
constexpr uint8_t channel3_frequency_high = 0xAC;
constexpr uint8_t feedback_algorithm = 0xB0;
constexpr uint8_t pan_lfo_sensitivity = 0xB4;
constexpr uint8_t channel_last = 0xB6;

// ADPCM-B (OPNA, port 1).
constexpr uint8_t adpcm_control1 = 0x00;
constexpr uint8_t adpcm_control2 = 0x01;
constexpr uint8_t adpcm_start_low = 0x02;
constexpr uint8_t adpcm_start_high = 0x03;
constexpr uint8_t adpcm_stop_low = 0x04;
constexpr uint8_t adpcm_stop_high = 0x05;
constexpr uint8_t adpcm_prescale_low = 0x06;
constexpr uint8_t adpcm_prescale_high = 0x07;
constexpr uint8_t adpcm_data = 0x08;
constexpr uint8_t adpcm_delta_n_low = 0x09;
constexpr uint8_t adpcm_delta_n_high = 0x0A;
constexpr uint8_t adpcm_level = 0x0B;
constexpr uint8_t adpcm_limit_low = 0x0C;
constexpr uint8_t adpcm_limit_high = 0x0D;
constexpr uint8_t adpcm_flag_control = 0x10;

}  // namespace opn::reg
