#include "host/opn/fm_section.h"

#include "host/opn/fm_envelope.h"
#include "host/opn/register_map.h"

namespace opn {
namespace {

constexpr std::array<int, 3> channel3_special_operator = {2, 0, 1};
constexpr int channel3_index = 2;
constexpr uint8_t frequency_latch_bits = reg::block.mask() | reg::f_number_high.mask();

}  // namespace

FmSection::FmSection(int channel_count, bool has_lfo_and_pan)
    : tables_(tables()), channel_count_(channel_count), has_lfo_and_pan_(has_lfo_and_pan)
{
    for (Channel& channel : channels_)
        for (Operator& op : channel.operators)
            envelope_refresh_rates(op);
}

void FmSection::write(int bank, uint8_t address, uint8_t data)
{
    auto channel_in_bank = static_cast<int>(reg::register_channel_in_bank.get(address));
    if (channel_in_bank == channels_per_bank)
        return;
    int channel_index = bank * channels_per_bank + channel_in_bank;
    if (channel_index >= channel_count_)
        return;
    if (address <= reg::operator_last) {
        uint8_t base = address & ~(reg::operator_slot.mask() | reg::register_channel_in_bank.mask());
        write_operator(channels_[channel_index], channel_index, reg::operator_of_address(address), base, data);
    } else if (address <= reg::channel_last) {
        write_channel(bank, channel_in_bank, address & ~reg::register_channel_in_bank.mask(), data);
    }
}

void FmSection::write_operator(Channel& channel, int channel_index, int op_index, uint8_t address, uint8_t data)
{
    Operator& op = channel.operators[op_index];
    switch (address) {
    case reg::detune_multiple:
        op.detune = reg::detune.get(data);
        op.multiple = reg::multiple.get(data);
        refresh_frequency(channel_index);
        return;
    case reg::total_level:
        op.total_level = reg::total_level_bits.get(data);
        break;
    case reg::key_scale_attack:
        op.key_scale = reg::key_scale.get(data);
        op.attack_rate = reg::attack_rate.get(data);
        envelope_refresh_rates(op);
        break;
    case reg::am_decay:
        op.am_on = data & reg::am_on;
        op.decay_rate = reg::decay_rate.get(data);
        envelope_refresh_rates(op);
        break;
    case reg::sustain_rate:
        op.sustain_rate = reg::sustain_rate_bits.get(data);
        envelope_refresh_rates(op);
        break;
    case reg::sustain_level_release:
        op.sustain_level = reg::sustain_level.get(data);
        op.release_rate = reg::release_rate.get(data);
        envelope_refresh_rates(op);
        break;
    case reg::ssg_type_envelope:
        op.ssg_type = reg::ssg_type.get(data);
        break;
    default:
        return;
    }
    envelope_refresh_output(op, lfo_amplitude(lfo_, channel.am_sensitivity, tables_));
}

void FmSection::write_channel(int bank, int channel_in_bank, uint8_t address, uint8_t data)
{
    int channel_index = bank * channels_per_bank + channel_in_bank;
    Channel& channel = channels_[channel_index];
    switch (address) {
    case reg::frequency_low:
        channel.f_number = reg::f_number_of(channel.frequency_latch, data);
        channel.block = reg::block.get(channel.frequency_latch);
        refresh_frequency(channel_index);
        break;
    case reg::frequency_high:
        channel.frequency_latch = data & frequency_latch_bits;
        break;
    case reg::channel3_frequency_low:
        if (bank == 0) {
            channel3_f_number_[channel_in_bank] = reg::f_number_of(channel3_latch_[channel_in_bank], data);
            channel3_block_[channel_in_bank] = reg::block.get(channel3_latch_[channel_in_bank]);
            refresh_frequency(channel3_index);
        }
        break;
    case reg::channel3_frequency_high:
        if (bank == 0)
            channel3_latch_[channel_in_bank] = data & frequency_latch_bits;
        break;
    case reg::feedback_algorithm:
        channel.feedback = reg::feedback.get(data);
        channel.algorithm = reg::algorithm.get(data);
        break;
    case reg::pan_lfo_sensitivity:
        if (!has_lfo_and_pan_)
            break;
        channel.left = data & reg::pan_left;
        channel.right = data & reg::pan_right;
        channel.am_sensitivity = reg::am_sensitivity.get(data);
        channel.pm_sensitivity = reg::pm_sensitivity.get(data);
        refresh_frequency(channel_index);
        break;
    }
}

void FmSection::refresh_frequency(int channel_index)
{
    Channel& channel = channels_[channel_index];
    int pitch_step = has_lfo_and_pan_ ? lfo_pitch_step(lfo_, channel.pm_sensitivity, tables_) : 0;
    for (Operator& op : channel.operators)
        set_operator_frequency(op, channel.f_number, channel.block, pitch_step, tables_);
    if (channel_index == channel3_index && channel3_special_) {
        for (int k = 0; k < 3; ++k)
            set_operator_frequency(channel.operators[channel3_special_operator[k]], channel3_f_number_[k],
                                   channel3_block_[k], pitch_step, tables_);
    }
    for (Operator& op : channel.operators)
        envelope_refresh_rates(op);
}

void FmSection::write_key_on(uint8_t data)
{
    int channel_index = reg::key_on_channel(data);
    if (channel_index < 0 || channel_index >= channel_count_)
        return;
    Channel& channel = channels_[channel_index];
    unsigned keyed = reg::key_on_slots.get(data);
    for (int index = 0; index < operators_per_channel; ++index) {
        Operator& op = channel.operators[index];
        if (keyed >> index & 1) {
            bool struck = !op.key_on;
            envelope_key_on(op);
            // As measured: a struck operator is silent in the sample of its key-on (its phase
            // runs) and sounds from the next.
            if (struck) {
                op.struck = true;
                output_refresh_pending_ = true;
                continue;
            }
        } else {
            envelope_key_off(op);
        }
        envelope_refresh_output(op, lfo_amplitude(lfo_, channel.am_sensitivity, tables_));
    }
}

void FmSection::write_lfo(uint8_t data)
{
    if (!has_lfo_and_pan_)
        return;
    lfo_write(lfo_, data);
    for (int i = 0; i < channel_count_; ++i)
        refresh_frequency(i);
}

void FmSection::set_channel3_mode(bool special)
{
    if (special == channel3_special_)
        return;
    channel3_special_ = special;
    refresh_frequency(channel3_index);
}

void FmSection::pulse_channel3_keys()
{
    for (Operator& op : channels_[channel3_index].operators)
        envelope_key_on(op);
    release_pulse_ = true;
}

void FmSection::envelope_step()
{
    ++envelope_counter_;
    for (int c = 0; c < channel_count_; ++c) {
        Channel& channel = channels_[c];
        int amplitude = lfo_amplitude(lfo_, channel.am_sensitivity, tables_);
        for (Operator& op : channel.operators) {
            envelope_tick(op, envelope_counter_, tables_);
            envelope_refresh_output(op, amplitude);
        }
    }
}

void FmSection::render(int32_t& left, int32_t& right)
{
    if (release_pulse_) {
        release_pulse_ = false;
        for (Operator& op : channels_[channel3_index].operators)
            envelope_key_off(op);
    }
    if (lfo_advance(lfo_, tables_)) {
        for (int c = 0; c < channel_count_; ++c) {
            Channel& channel = channels_[c];
            if (channel.pm_sensitivity != 0)
                refresh_frequency(c);
            if (channel.am_sensitivity != 0) {
                int amplitude = lfo_amplitude(lfo_, channel.am_sensitivity, tables_);
                for (Operator& op : channel.operators)
                    envelope_refresh_output(op, amplitude);
            }
        }
    }
    if (++envelope_divider_ == envelope_tick_samples) {
        envelope_divider_ = 0;
        envelope_step();
    }
    if (output_refresh_pending_)
        for (int c = 0; c < channel_count_; ++c)
            for (Operator& op : channels_[c].operators)
                if (op.struck)
                    op.output_attenuation = envelope_max << envelope_to_log_shift;
    int sounding = six_channel_mode_ ? channel_count_ : channels_per_bank;
    for (int c = 0; c < sounding; ++c) {
        Channel& channel = channels_[c];
        if (channel_silent(channel))
            continue;
        int32_t value = carrier_value(channel_output(channel, tables_));
        if (channel.left)
            left += value;
        if (channel.right)
            right += value;
    }
    if (output_refresh_pending_) {
        output_refresh_pending_ = false;
        for (int c = 0; c < channel_count_; ++c) {
            int amplitude = lfo_amplitude(lfo_, channels_[c].am_sensitivity, tables_);
            for (Operator& op : channels_[c].operators) {
                if (!op.struck)
                    continue;
                op.struck = false;
                envelope_refresh_output(op, amplitude);
            }
        }
    }
}

}  // namespace opn
