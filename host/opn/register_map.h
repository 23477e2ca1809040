// The register map of the OPN family: each register's address and, beside it, its bit fields,
// as the chips' register maps lay them out. The chip decodes writes with these fields and the
// programs that write registers build their bytes with them.
#pragma once
#include <cstdint>

namespace opn::reg {

// A run of bits within a register byte.
struct Field {
    uint8_t shift;
    uint8_t width;
    constexpr uint8_t mask() const { return static_cast<uint8_t>(((1u << width) - 1) << shift); }
    // The field's value in a register byte.
    constexpr unsigned get(uint8_t data) const { return (data & mask()) >> shift; }
    // A value placed in the field; bits beyond its width are dropped.
    constexpr uint8_t put(unsigned value) const { return static_cast<uint8_t>((value << shift) & mask()); }
};

// SSG (both banks' port 0).
constexpr uint8_t ssg_first = 0x00;
constexpr uint8_t ssg_last = 0x0F;
constexpr uint8_t ssg_tone_fine = 0x00;    // + 2 * channel: period bits 7-0
constexpr uint8_t ssg_tone_coarse = 0x01;  // + 2 * channel: period bits 11-8
constexpr Field ssg_tone_coarse_bits{0, 4};
constexpr uint8_t ssg_noise_period = 0x06;
constexpr Field ssg_noise_period_bits{0, 5};
// 07h: a set bit silences; bit n of each field is channel n + 1 (A, B, C).
constexpr uint8_t ssg_mixer = 0x07;
constexpr Field ssg_mixer_tone_off{0, 3};
constexpr Field ssg_mixer_noise_off{3, 3};
// The mixer byte that sounds the tones of `tone_channels` and the noise on `noise_channels`
// (bit n for channel n + 1).
constexpr uint8_t ssg_mixer_value(unsigned tone_channels, unsigned noise_channels)
{
    return static_cast<uint8_t>(ssg_mixer_tone_off.put(~tone_channels) | ssg_mixer_noise_off.put(~noise_channels));
}
constexpr uint8_t ssg_level = 0x08;  // + channel
constexpr uint8_t ssg_level_uses_envelope = 0x10;
constexpr Field ssg_level_fixed{0, 4};
constexpr uint8_t ssg_envelope_fine = 0x0B;
constexpr uint8_t ssg_envelope_coarse = 0x0C;
constexpr uint8_t ssg_envelope_shape = 0x0D;
constexpr Field ssg_envelope_shape_bits{0, 4};
constexpr uint8_t ssg_shape_continue = 0x08;
constexpr uint8_t ssg_shape_attack = 0x04;
constexpr uint8_t ssg_shape_alternate = 0x02;
constexpr uint8_t ssg_shape_hold = 0x01;

// Rhythm section (OPNA, port 0).
// 10h: bit n strikes instrument n (bass drum, snare, top cymbal, hi-hat, tom, rim shot);
// with bit 7 set it stops them instead.
constexpr uint8_t rhythm_key = 0x10;
constexpr Field rhythm_key_instruments{0, 6};
constexpr uint8_t rhythm_key_dump = 0x80;
// Whether a write of `data` to 10h strikes a drum.
constexpr bool rhythm_key_strikes(uint8_t data)
{
    return !(data & rhythm_key_dump) && rhythm_key_instruments.get(data) != 0;
}
constexpr uint8_t rhythm_total_level = 0x11;
constexpr Field rhythm_total_level_bits{0, 6};     // 63 loudest
constexpr uint8_t rhythm_instrument_first = 0x18;  // 18h-1Dh: pan and level per instrument
constexpr uint8_t rhythm_instrument_last = 0x1D;
constexpr uint8_t rhythm_left = 0x80;
constexpr uint8_t rhythm_right = 0x40;
constexpr Field rhythm_instrument_level{0, 5};  // 31 loudest

// Common registers (port 0).
constexpr uint8_t lfo_control = 0x22;
constexpr uint8_t lfo_enable = 0x08;
constexpr Field lfo_rate{0, 3};
constexpr uint8_t timer_a_high = 0x24;  // timer A bits 9-2
constexpr uint8_t timer_a_low = 0x25;
constexpr Field timer_a_low_bits{0, 2};  // timer A bits 1-0
constexpr uint8_t timer_b = 0x26;
// 27h: the timers and the channel-3 mode.
constexpr uint8_t timer_control = 0x27;
constexpr uint8_t timer_run_a = 0x01;
constexpr uint8_t timer_run_b = 0x02;
constexpr uint8_t timer_flag_enable_a = 0x04;
constexpr uint8_t timer_flag_enable_b = 0x08;
constexpr uint8_t timer_reset_a = 0x10;
constexpr uint8_t timer_reset_b = 0x20;
constexpr Field channel3_mode{6, 2};
// Values of channel3_mode: any but normal gives channel 3's operators their own pitch; the
// composite-sine mode also keys channel 3 on at each timer A overflow.
constexpr unsigned channel3_normal = 0;
constexpr unsigned channel3_special = 1;
constexpr unsigned channel3_composite_sine = 2;
// 28h: bits 7-4 key operators 4-1 (bit 4 operator 1), bits 2-0 are the channel code: bit 2 the
// OPNA's second bank, bits 1-0 the channel within the bank (3 names none).
constexpr uint8_t key_on = 0x28;
constexpr Field key_on_slots{4, 4};
constexpr Field key_on_channel_code{0, 3};
constexpr uint8_t key_on_bank = 0x04;
constexpr Field key_on_channel_in_bank{0, 2};
constexpr int channels_per_bank = 3;
// The key-on byte for operators `slots` (bit 0 operator 1) of channel 0-5.
constexpr uint8_t key_on_value(unsigned slots, int channel)
{
    unsigned code = static_cast<unsigned>(channel % channels_per_bank) |
                    (channel >= channels_per_bank ? key_on_bank : 0);
    return static_cast<uint8_t>(key_on_slots.put(slots) | key_on_channel_code.put(code));
}
// The channel 0-5 a key-on byte names, or -1 for none.
constexpr int key_on_channel(uint8_t data)
{
    auto in_bank = static_cast<int>(key_on_channel_in_bank.get(data));
    if (in_bank == channels_per_bank)
        return -1;
    return (data & key_on_bank ? channels_per_bank : 0) + in_bank;
}
constexpr uint8_t mode_and_irq = 0x29;
constexpr uint8_t six_channel_mode = 0x80;  // OPNA: channels 4-6 sound
constexpr uint8_t prescaler_divide_6 = 0x2D;
constexpr uint8_t prescaler_divide_3 = 0x2E;
constexpr uint8_t prescaler_divide_2 = 0x2F;

// The status register: the timers' flags on both ports, the ADPCM-B flags on the OPNA's port 1.
constexpr uint8_t status_timer_a = 0x01;
constexpr uint8_t status_timer_b = 0x02;
constexpr uint8_t status_adpcm_end = 0x04;    // playback or a memory write reached the stop address
constexpr uint8_t status_adpcm_ready = 0x08;  // the memory-data register takes the next byte
constexpr uint8_t status_adpcm_busy = 0x20;   // playing

// FM operator registers: base + channel in bank (bits 1-0) + operator slot (bits 3-2).
constexpr uint8_t detune_multiple = 0x30;
constexpr Field detune{4, 3};  // bit 2 of the value lowers the pitch
constexpr Field multiple{0, 4};
constexpr uint8_t total_level = 0x40;
constexpr Field total_level_bits{0, 7};
constexpr uint8_t key_scale_attack = 0x50;
constexpr Field key_scale{6, 2};
constexpr Field attack_rate{0, 5};
constexpr uint8_t am_decay = 0x60;
constexpr uint8_t am_on = 0x80;
constexpr Field decay_rate{0, 5};
constexpr uint8_t sustain_rate = 0x70;
constexpr Field sustain_rate_bits{0, 5};
constexpr uint8_t sustain_level_release = 0x80;
constexpr Field sustain_level{4, 4};
constexpr Field release_rate{0, 4};
constexpr uint8_t ssg_type_envelope = 0x90;
constexpr Field ssg_type{0, 4};
constexpr uint8_t ssg_type_on = 0x08;
constexpr uint8_t ssg_type_attack = 0x04;
constexpr uint8_t ssg_type_alternate = 0x02;
constexpr uint8_t ssg_type_hold = 0x01;
constexpr uint8_t operator_last = 0x9F;
constexpr Field register_channel_in_bank{0, 2};  // of operator and channel registers; 3 names none
constexpr Field operator_slot{2, 2};
// Slots 0-3 hold operators 1, 3, 2, 4: the middle two swapped, so the table maps either way.
constexpr int slot_operator_swap[4] = {0, 2, 1, 3};
// The address of operator 0-3 (operators 1-4) of channel 0-2 in a bank.
constexpr uint8_t operator_address(uint8_t base, int channel_in_bank, int op)
{
    return static_cast<uint8_t>(base + register_channel_in_bank.put(static_cast<unsigned>(channel_in_bank)) +
                                operator_slot.put(static_cast<unsigned>(slot_operator_swap[op])));
}
// The operator 0-3 an operator register's address names.
constexpr int operator_of_address(uint8_t address)
{
    return slot_operator_swap[operator_slot.get(address)];
}

// FM channel registers: base + channel in bank (0-2).
constexpr uint8_t frequency_low = 0xA0;  // F-number bits 7-0; takes the latched high byte with it
constexpr uint8_t frequency_high = 0xA4;
constexpr Field block{3, 3};
constexpr Field f_number_high{0, 3};  // F-number bits 10-8
constexpr int f_number_low_bits = 8;
constexpr uint8_t channel3_frequency_low = 0xA8;  // A8h-AAh: operators 3, 1, 2 of channel 3
constexpr uint8_t channel3_frequency_high = 0xAC;
constexpr uint8_t frequency_high_value(unsigned block_number, unsigned f_number)
{
    return static_cast<uint8_t>(block.put(block_number) | f_number_high.put(f_number >> f_number_low_bits));
}
constexpr uint8_t frequency_low_value(unsigned f_number)
{
    return static_cast<uint8_t>(f_number);
}
// The F-number from the latched high byte and the low byte.
constexpr uint16_t f_number_of(uint8_t high, uint8_t low)
{
    return static_cast<uint16_t>(f_number_high.get(high) << f_number_low_bits | low);
}
constexpr uint8_t feedback_algorithm = 0xB0;
constexpr Field feedback{3, 3};
constexpr Field algorithm{0, 3};
constexpr uint8_t feedback_algorithm_value(unsigned feedback_level, unsigned algorithm_number)
{
    return static_cast<uint8_t>(feedback.put(feedback_level) | algorithm.put(algorithm_number));
}
constexpr uint8_t pan_lfo_sensitivity = 0xB4;  // OPNA
constexpr uint8_t pan_left = 0x80;
constexpr uint8_t pan_right = 0x40;
constexpr Field am_sensitivity{4, 2};
constexpr Field pm_sensitivity{0, 3};
constexpr uint8_t channel_last = 0xB6;

// ADPCM-B (OPNA, port 1).
constexpr uint8_t adpcm_control1 = 0x00;
constexpr uint8_t adpcm_start = 0x80;
constexpr uint8_t adpcm_record = 0x40;  // with external memory: the memory-data register writes it
constexpr uint8_t adpcm_external_memory = 0x20;
constexpr uint8_t adpcm_repeat = 0x10;
constexpr uint8_t adpcm_reset = 0x01;
constexpr uint8_t adpcm_control2 = 0x01;
constexpr uint8_t adpcm_left = 0x80;
constexpr uint8_t adpcm_right = 0x40;
constexpr uint8_t adpcm_eight_bit_memory = 0x02;  // start, stop and limit count 32-byte units, not 4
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
// 10h: bit 7 clears the ADPCM flags; bits 4-0 mask them from the status register.
constexpr uint8_t adpcm_flag_control = 0x10;
constexpr uint8_t adpcm_flag_reset = 0x80;
constexpr Field adpcm_flag_mask{0, 5};

}  // namespace opn::reg
