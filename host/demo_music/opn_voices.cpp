#include "host/demo_music/opn_voices.h"

#include <cmath>

#include "host/opn/register_map.h"

namespace {

using opn::reg::channels_per_bank;
constexpr int highest_block = 7;
constexpr int largest_f_number = 0x7FF;
constexpr double f_number_scale = 1 << 20;  // F-number units of a phase step at block 1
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
        auto address = [&](uint8_t base) { return opn::reg::operator_address(base, in_bank, op); };
        write(port, address(opn::reg::detune_multiple), slot.detune_multiple);
        write(port, address(opn::reg::total_level), slot.total_level);
        write(port, address(opn::reg::key_scale_attack), slot.key_scale_attack);
        write(port, address(opn::reg::am_decay), slot.am_decay);
        write(port, address(opn::reg::sustain_rate), slot.sustain_rate);
        write(port, address(opn::reg::sustain_level_release), slot.sustain_level_release);
        write(port, address(opn::reg::ssg_type_envelope), slot.ssg_type_envelope);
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
    auto block = static_cast<unsigned>(frequency.block);
    auto f_number = static_cast<unsigned>(frequency.f_number);
    write(port, static_cast<uint8_t>(opn::reg::frequency_high + in_bank),
          opn::reg::frequency_high_value(block, f_number));
    write(port, static_cast<uint8_t>(opn::reg::frequency_low + in_bank), opn::reg::frequency_low_value(f_number));
}

void write_fm_key(const OpnRegisterWrite& write, int channel, bool on, int slots)
{
    write(0, opn::reg::key_on, opn::reg::key_on_value(on ? static_cast<unsigned>(slots) : 0, channel));
}

void enable_six_channels(const OpnRegisterWrite& write)
{
    write(0, opn::reg::mode_and_irq, opn::reg::six_channel_mode);
}

int ssg_period_for(double hertz, double ssg_clock)
{
    long period = std::lround(ssg_clock / (ssg_tone_divider * hertz));
    return static_cast<int>(period < 1 ? 1 : period > largest_ssg_period ? largest_ssg_period : period);
}

void write_ssg_tone(const OpnRegisterWrite& write, int channel, int period)
{
    write(0, static_cast<uint8_t>(opn::reg::ssg_tone_fine + 2 * channel), static_cast<uint8_t>(period & 0xFF));
    write(0, static_cast<uint8_t>(opn::reg::ssg_tone_coarse + 2 * channel),
          static_cast<uint8_t>(period >> ssg_coarse_shift));
}

namespace {

using opn::reg::adpcm_eight_bit_memory, opn::reg::adpcm_flag_reset, opn::reg::adpcm_reset;
constexpr uint8_t adpcm_memory_write = opn::reg::adpcm_record | opn::reg::adpcm_external_memory;
constexpr uint8_t adpcm_memory_play = opn::reg::adpcm_start | opn::reg::adpcm_external_memory;
constexpr uint8_t adpcm_both_sides = opn::reg::adpcm_left | opn::reg::adpcm_right;
constexpr double delta_n_one = 65536.0;  // delta-N of one memory sample per chip sample
constexpr uint8_t rhythm_both_sides = opn::reg::rhythm_left | opn::reg::rhythm_right;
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
    write(1, opn::reg::adpcm_flag_control, adpcm_flag_reset);
    write(1, opn::reg::adpcm_control1, adpcm_reset);
    write(1, opn::reg::adpcm_control1, adpcm_memory_write);
    write(1, opn::reg::adpcm_control2, adpcm_eight_bit_memory);
    write_unit_pair(write, opn::reg::adpcm_start_low, first_unit);
    write_unit_pair(write, opn::reg::adpcm_stop_low, first_unit + units - 1);
    write_unit_pair(write, opn::reg::adpcm_limit_low, 0xFFFF);
    for (uint8_t byte : bytes)
        write(1, opn::reg::adpcm_data, byte);
    write(1, opn::reg::adpcm_control1, 0);
    write(1, opn::reg::adpcm_flag_control, adpcm_flag_reset);
}

void set_up_adpcm_b(const OpnRegisterWrite& write, uint32_t first_unit, uint32_t last_unit, double sample_rate,
                    double chip_rate, uint8_t level)
{
    write(1, opn::reg::adpcm_control1, adpcm_reset);
    write(1, opn::reg::adpcm_control2, adpcm_both_sides | adpcm_eight_bit_memory);
    write_unit_pair(write, opn::reg::adpcm_start_low, first_unit);
    write_unit_pair(write, opn::reg::adpcm_stop_low, last_unit);
    write_unit_pair(write, opn::reg::adpcm_delta_n_low,
                    static_cast<uint32_t>(std::lround(sample_rate / chip_rate * delta_n_one)));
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
        write(0, static_cast<uint8_t>(opn::reg::rhythm_instrument_first + instrument),
              rhythm_both_sides | opn::reg::rhythm_instrument_level.put(levels[instrument]));
}

void strike_rhythm(const OpnRegisterWrite& write, int instruments)
{
    write(0, opn::reg::rhythm_key, static_cast<uint8_t>(instruments));
}
