#include "host/opn/ssg_section.h"

#include "host/opn/register_map.h"

namespace opn {
namespace {

constexpr uint8_t level_uses_envelope = 0x10;
constexpr uint8_t level_mask = 0x0F;
constexpr uint8_t noise_period_mask = 0x1F;
constexpr uint8_t tone_coarse_mask = 0x0F;
constexpr int noise_disable_shift = 3;

}  // namespace

SsgSection::SsgSection() : tables_(tables()) {}

void SsgSection::write(uint8_t address, uint8_t data) {
    address &= 0x0F;
    registers_[address] = data;
    switch (address) {
    case 0x00: case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: {
        int channel = address / 2;
        uint8_t fine = registers_[reg::ssg_tone_fine + 2 * channel];
        uint8_t coarse = registers_[reg::ssg_tone_coarse + 2 * channel] & tone_coarse_mask;
        tones_[channel].period = static_cast<uint16_t>((coarse << 8) | fine);
        break;
    }
    case reg::ssg_noise_period:
        noise_.period = data & noise_period_mask;
        break;
    case reg::ssg_mixer:
        mixer_ = data;
        break;
    case reg::ssg_envelope_fine:
    case reg::ssg_envelope_coarse:
        envelope_.period = static_cast<uint16_t>((registers_[reg::ssg_envelope_coarse] << 8) |
                                                 registers_[reg::ssg_envelope_fine]);
        break;
    case reg::ssg_envelope_shape:
        ssg_envelope_start(envelope_, data);
        break;
    }
}

int32_t SsgSection::channel_level(int channel) const {
    uint8_t level = registers_[reg::ssg_level + channel];
    if (level & level_uses_envelope)
        return tables_.ssg_volume[envelope_.level];
    uint8_t fixed = level & level_mask;
    return fixed == 0 ? 0 : tables_.ssg_volume[2 * fixed + 1];
}

int32_t SsgSection::render() {
    quarter_count_ += quarters_per_sample_;
    int ticks = quarter_count_ / ssg_tick_quarters;
    quarter_count_ %= ssg_tick_quarters;
    if (ticks == 0)
        return 0;
    // Each channel's volume over the ticks its output is high, averaged over the sample.
    int32_t sum = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        for (SsgTone& tone : tones_)
            ssg_tone_tick(tone);
        ssg_noise_tick(noise_);
        ssg_envelope_tick(envelope_);
        bool noise = ssg_noise_output(noise_);
        for (int c = 0; c < ssg_channels; ++c) {
            bool tone_on = tones_[c].output || (mixer_ >> c & 1);
            bool noise_on = noise || (mixer_ >> (c + noise_disable_shift) & 1);
            if (tone_on && noise_on)
                sum += channel_level(c);
        }
    }
    return sum / ticks;
}

}  // namespace opn
