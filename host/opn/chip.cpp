#include "host/opn/chip.h"

#include <algorithm>

#include "host/opn/register_map.h"

namespace opn {
namespace {

// Master clocks per output sample at prescaler 1/1: 12 on the OPN, 24 on the OPNA.
constexpr uint32_t opn_clocks_per_sample_step = 12;
constexpr uint32_t opna_clocks_per_sample_step = 24;
constexpr int default_fm_prescaler = 6;
constexpr int ym2203_channels = 3;
constexpr int ym2608_channels = 6;
// The OPN sounds at half the OPNA's level, in the same FM to SSG balance.
constexpr int ym2203_output_shift = 1;

// FM, ADPCM and rhythm are summed at the operators' scale, then meet the SSG at half of it,
// within the 16-bit DAC's range.
constexpr int digital_to_dac_shift = 1;
constexpr int32_t dac_max = 32767;

int32_t to_dac(int32_t digital)
{
    return std::clamp(digital >> digital_to_dac_shift, -dac_max, dac_max);
}

// SSG ticks (a square wave's half period at period 1) come every 16 master clocks on the OPN
// and 32 on the OPNA at the default prescaler: 4.5 a sample, 6 with the 1/2 prescaler.
int ssg_quarters_for(int fm_prescaler)
{
    return fm_prescaler == 2 ? 24 : 18;
}

}  // namespace

OpnChip::OpnChip(ChipType type, uint32_t clock)
    : type_(type),
      clock_(clock),
      fm_prescaler_(default_fm_prescaler),
      output_shift_(type == ChipType::ym2203 ? ym2203_output_shift : 0),
      fm_(type == ChipType::ym2608 ? ym2608_channels : ym2203_channels, type == ChipType::ym2608)
{
    if (type_ == ChipType::ym2608) {
        adpcm_ = std::make_unique<AdpcmB>();
        rhythm_ = std::make_unique<Rhythm>();
    }
    set_prescaler(default_fm_prescaler);
}

SampleRate OpnChip::sample_rate() const
{
    uint32_t step = type_ == ChipType::ym2608 ? opna_clocks_per_sample_step : opn_clocks_per_sample_step;
    return {clock_, step * static_cast<uint32_t>(fm_prescaler_)};
}

void OpnChip::set_prescaler(int fm_divider)
{
    fm_prescaler_ = fm_divider;
    ssg_.set_ticks_per_sample(ssg_quarters_for(fm_divider));
}

void OpnChip::write(int port, uint8_t address, uint8_t data)
{
    if (port == 0) {
        if (address <= reg::ssg_last)
            ssg_.write(address, data);
        else if (address >= reg::detune_multiple)
            fm_.write(0, address, data);
        else if (address >= reg::lfo_control)
            write_common(address, data);
        else if (rhythm_)
            rhythm_->write(address, data);
        return;
    }
    if (port != 1 || type_ != ChipType::ym2608)
        return;
    if (address >= reg::detune_multiple)
        fm_.write(1, address, data);
    else if (address <= reg::adpcm_flag_control)
        adpcm_->write(address, data);
}

void OpnChip::write_common(uint8_t address, uint8_t data)
{
    switch (address) {
    case reg::lfo_control:
        fm_.write_lfo(data);
        break;
    case reg::timer_a_high:
    case reg::timer_a_low:
    case reg::timer_b:
        timers_.write(address, data);
        break;
    case reg::timer_control:
        timers_.write(address, data);
        fm_.set_channel3_mode(reg::channel3_mode.get(data) != reg::channel3_normal);
        composite_sine_ = reg::channel3_mode.get(data) == reg::channel3_composite_sine;
        break;
    case reg::key_on:
        fm_.write_key_on(data);
        break;
    case reg::mode_and_irq:
        if (type_ == ChipType::ym2608)
            fm_.set_six_channel_mode(data & reg::six_channel_mode);
        break;
    case reg::prescaler_divide_6:
        set_prescaler(6);
        break;
    case reg::prescaler_divide_3:
        if (fm_prescaler_ == 6)
            set_prescaler(3);
        break;
    case reg::prescaler_divide_2:
        set_prescaler(2);
        break;
    }
}

void OpnChip::render(int32_t* stereo, size_t frames)
{
    for (size_t i = 0; i < frames; ++i) {
        if (timers_.advance() && composite_sine_)
            fm_.pulse_channel3_keys();
        int32_t left = 0, right = 0;
        fm_.render(left, right);
        if (adpcm_) {
            adpcm_->render(left, right);
            rhythm_->render(left, right);
        }
        int32_t ssg = ssg_.render();
        std::array<int32_t, 2>& digital = delayed_[delayed_at_];
        delayed_at_ = (delayed_at_ + 1) % delayed_.size();
        stereo[2 * i] = (digital[0] + ssg) >> output_shift_;
        stereo[2 * i + 1] = (digital[1] + ssg) >> output_shift_;
        digital = {to_dac(left), to_dac(right)};
    }
}

void OpnChip::write_adpcm_memory(size_t offset, std::span<const uint8_t> bytes)
{
    if (adpcm_)
        adpcm_->write_memory(offset, bytes);
}

void OpnChip::load_rhythm_rom(std::span<const uint8_t> rom)
{
    if (rhythm_)
        rhythm_->load_rom(rom);
}

void OpnChip::load_rhythm_recording(int drum, std::span<const int16_t> recording, double recording_rate)
{
    if (rhythm_)
        rhythm_->load_recording(drum, recording, recording_rate, sample_rate().hertz());
}

uint8_t OpnChip::read_status(int port) const
{
    uint8_t status = timers_.flags();
    if (port == 1 && adpcm_)
        status |= adpcm_->flags();
    return status;
}

std::unique_ptr<Chip> make_chip(ChipType type, uint32_t clock)
{
    return std::make_unique<OpnChip>(type, clock);
}

}  // namespace opn
