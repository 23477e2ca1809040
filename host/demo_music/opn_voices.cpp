#include "host/demo_music/opn_voices.h"

#include <cmath>

#include "host/opn/register_map.h"

namespace {

constexpr int channels_per_bank = 3;
// Operators 1-4 lie at these slot offsets of an operator register (1, 3, 2, 4 in address order).
constexpr int operator_slot_offset[4] = {0, 8, 4, 12};
constexpr int highest_block = 7;
constexpr int largest_f_number = 0x7FF;
constexpr int block_shift = 3;  // block in bits 5-3 of the high frequency byte
constexpr double f_number_scale = 1 << 20;  // F-number units of a phase step at block 1
constexpr int key_slot_shift = 4;
constexpr int bank_select_bit = 0x04;       // in the key-on channel code
constexpr uint8_t six_channel_mode = 0x80;
constexpr double ssg_tone_divider = 16.0;
constexpr int largest_ssg_period = 0xFFF;
constexpr int ssg_coarse_shift = 8;

}  // namespace

void write_fm_patch(const OpnRegisterWrite& write, int channel, const FmPatch& patch)
{
    int port = channel / channels_per_bank;
    int in_bank = channel % channels_per_bank;
    for (int op = 0; op < 4; ++op) {
        const FmOperatorPatch& slot = patch.operators[op];
        int offset = in_bank + operator_slot_offset[op];
        write(port, static_cast<uint8_t>(opn::reg::detune_multiple + offset), slot.detune_multiple);
        write(port, static_cast<uint8_t>(opn::reg::total_level + offset), slot.total_level);
        write(port, static_cast<uint8_t>(opn::reg::key_scale_attack + offset), slot.key_scale_attack);
        write(port, static_cast<uint8_t>(opn::reg::am_decay + offset), slot.am_decay);
        write(port, static_cast<uint8_t>(opn::reg::sustain_rate + offset), slot.sustain_rate);
        write(port, static_cast<uint8_t>(opn::reg::sustain_level_release + offset), slot.sustain_level_release);
        write(port, static_cast<uint8_t>(opn::reg::ssg_type_envelope + offset), slot.ssg_type_envelope);
    }
    write(port, static_cast<uint8_t>(opn::reg::feedback_algorithm + in_bank), patch.feedback_algorithm);
    write(port, static_cast<uint8_t>(opn::reg::pan_lfo_sensitivity + in_bank), patch.pan_lfo_sensitivity);
}

FmFrequency fm_frequency_for(double hertz, double sample_rate)
{
    // hertz = f_number * 2^(block - 1) * sample_rate / 2^20: the lowest block that fits keeps the most precision.
    FmFrequency frequency;
    for (int block = 0; block <= highest_block; ++block) {
        double f_number = hertz * f_number_scale / (sample_rate * std::ldexp(1.0, block - 1));
        if (f_number <= largest_f_number || block == highest_block) {
            frequency.block = block;
            frequency.f_number = static_cast<int>(std::lround(std::fmin(f_number, largest_f_number)));
            break;
        }
    }
    return frequency;
}

void write_fm_frequency(const OpnRegisterWrite& write, int channel, FmFrequency frequency)
{
    int port = channel / channels_per_bank;
    int in_bank = channel % channels_per_bank;
    // The high byte is latched and takes effect with the low byte, so it goes first.
    write(port, static_cast<uint8_t>(opn::reg::frequency_high + in_bank),
          static_cast<uint8_t>(frequency.block << block_shift | frequency.f_number >> 8));
    write(port, static_cast<uint8_t>(opn::reg::frequency_low + in_bank), static_cast<uint8_t>(frequency.f_number & 0xFF));
}

void write_fm_key(const OpnRegisterWrite& write, int channel, bool on, int slots)
{
    int code = channel % channels_per_bank | (channel >= channels_per_bank ? bank_select_bit : 0);
    write(0, opn::reg::key_on, static_cast<uint8_t>((on ? slots << key_slot_shift : 0) | code));
}

void enable_six_channels(const OpnRegisterWrite& write) { write(0, opn::reg::mode_and_irq, six_channel_mode); }

int ssg_period_for(double hertz, double ssg_clock)
{
    long period = std::lround(ssg_clock / (ssg_tone_divider * hertz));
    return static_cast<int>(period < 1 ? 1 : period > largest_ssg_period ? largest_ssg_period : period);
}

void write_ssg_tone(const OpnRegisterWrite& write, int channel, int period)
{
    write(0, static_cast<uint8_t>(opn::reg::ssg_tone_fine + 2 * channel), static_cast<uint8_t>(period & 0xFF));
    write(0, static_cast<uint8_t>(opn::reg::ssg_tone_coarse + 2 * channel), static_cast<uint8_t>(period >> ssg_coarse_shift));
}

namespace {

constexpr uint8_t adpcm_reset = 0x01;
constexpr uint8_t adpcm_memory_write = 0x60;  // record, to external memory
constexpr uint8_t adpcm_memory_play = 0xA0;   // start, from external memory
constexpr uint8_t adpcm_eight_bit_memory = 0x02;
constexpr uint8_t adpcm_both_sides = 0xC0;
constexpr uint8_t adpcm_flags_reset = 0x80;
constexpr double delta_n_one = 65536.0;       // delta-N of one memory sample per chip sample
constexpr uint8_t rhythm_both_sides = 0xC0;
constexpr int rhythm_instrument_count = 6;

void write_unit_pair(const OpnRegisterWrite& write, uint8_t low_register, uint32_t value)
{
    write(1, low_register, static_cast<uint8_t>(value & 0xFF));
    write(1, static_cast<uint8_t>(low_register + 1), static_cast<uint8_t>(value >> 8 & 0xFF));
}

}  // namespace

void upload_adpcm_b(const OpnRegisterWrite& write, uint32_t first_unit, const std::vector<uint8_t>& bytes)
{
    uint32_t units = static_cast<uint32_t>((bytes.size() + adpcm_unit_bytes - 1) / adpcm_unit_bytes);
    write(1, opn::reg::adpcm_flag_control, adpcm_flags_reset);
    write(1, opn::reg::adpcm_control1, adpcm_reset);
    write(1, opn::reg::adpcm_control1, adpcm_memory_write);
    write(1, opn::reg::adpcm_control2, adpcm_eight_bit_memory);
    write_unit_pair(write, opn::reg::adpcm_start_low, first_unit);
    write_unit_pair(write, opn::reg::adpcm_stop_low, first_unit + units - 1);
    write_unit_pair(write, opn::reg::adpcm_limit_low, 0xFFFF);
    for (uint8_t byte : bytes) write(1, opn::reg::adpcm_data, byte);
    write(1, opn::reg::adpcm_control1, 0);
    write(1, opn::reg::adpcm_flag_control, adpcm_flags_reset);
}

void set_up_adpcm_b(const OpnRegisterWrite& write, uint32_t first_unit, uint32_t last_unit, double sample_rate,
                    double chip_rate, uint8_t level)
{
    write(1, opn::reg::adpcm_control1, adpcm_reset);
    write(1, opn::reg::adpcm_control2, adpcm_both_sides | adpcm_eight_bit_memory);
    write_unit_pair(write, opn::reg::adpcm_start_low, first_unit);
    write_unit_pair(write, opn::reg::adpcm_stop_low, last_unit);
    write_unit_pair(write, opn::reg::adpcm_delta_n_low, static_cast<uint32_t>(std::lround(sample_rate / chip_rate * delta_n_one)));
    write(1, opn::reg::adpcm_level, level);
}

void start_adpcm_b(const OpnRegisterWrite& write)
{
    write(1, opn::reg::adpcm_control1, adpcm_memory_play);
}

void play_adpcm_b(const OpnRegisterWrite& write, uint32_t first_unit, uint32_t last_unit, double sample_rate,
                  double chip_rate, uint8_t level)
{
    set_up_adpcm_b(write, first_unit, last_unit, sample_rate, chip_rate, level);
    start_adpcm_b(write);
}

void set_up_rhythm(const OpnRegisterWrite& write, uint8_t total_level, const uint8_t (&levels)[6])
{
    write(0, opn::reg::rhythm_total_level, total_level);
    for (int instrument = 0; instrument < rhythm_instrument_count; ++instrument)
        write(0, static_cast<uint8_t>(opn::reg::rhythm_instrument_first + instrument), rhythm_both_sides | levels[instrument]);
}

void strike_rhythm(const OpnRegisterWrite& write, int instruments)
{
    write(0, opn::reg::rhythm_key, static_cast<uint8_t>(instruments));
}
