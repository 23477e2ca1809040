#include "host/opn/ssg_section.h"

#include <algorithm>
#include <cmath>

#include "host/opn/register_map.h"

namespace opn {
SsgSection::SsgSection() : tables_(tables())
{
}

void SsgSection::place_writes(double into_next_sample)
{
    // A write waits for the next moment the SSG takes writes at; a tick at that moment or later sees it.
    double quarter = std::clamp(into_next_sample, 0.0, 1.0) * quarters_per_sample_;
    int moment = static_cast<int>(std::ceil(quarter / write_moment_quarters - 1e-9));
    write_quarter_ = std::clamp(moment * write_moment_quarters, 0, quarters_per_sample_);
}

void SsgSection::write(uint8_t address, uint8_t data)
{
    if (write_quarter_ > 0) {
        placed_.push_back({address, data, write_quarter_});
        return;
    }
    apply(address, data);
}

void SsgSection::apply_placed_up_to(int quarter)
{
    for (; placed_done_ < placed_.size() && placed_[placed_done_].quarter <= quarter; ++placed_done_) {
        apply(placed_[placed_done_].address, placed_[placed_done_].data);
        int32_t level = level_now();
        if (level != level_) {
            edges_.add(level - level_, double(placed_[placed_done_].quarter) / quarters_per_sample_);
            level_ = level;
        }
    }
}

void SsgSection::apply(uint8_t address, uint8_t data)
{
    address &= 0x0F;
    registers_[address] = data;
    switch (address) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05: {
        int channel = address / 2;
        uint8_t fine = registers_[reg::ssg_tone_fine + 2 * channel];
        unsigned coarse = reg::ssg_tone_coarse_bits.get(registers_[reg::ssg_tone_coarse + 2 * channel]);
        tones_[channel].period = static_cast<uint16_t>((coarse << 8) | fine);
        break;
    }
    case reg::ssg_noise_period:
        late_.push_back({address, data, noise_period_delay_ticks});
        break;
    case reg::ssg_mixer:
        mixer_ = data;
        break;
    case reg::ssg_level:
    case reg::ssg_level + 1:
    case reg::ssg_level + 2:
        refresh_levels();
        break;
    case reg::ssg_envelope_fine:
    case reg::ssg_envelope_coarse:
        late_.push_back({address, data, envelope_period_delay_ticks});
        break;
    case reg::ssg_envelope_shape:
        late_.push_back({address, data, envelope_shape_delay_ticks});
        break;
    }
}

void SsgSection::apply_late(uint8_t address, uint8_t data)
{
    switch (address) {
    case reg::ssg_noise_period:
        noise_.period = reg::ssg_noise_period_bits.get(data);
        break;
    case reg::ssg_envelope_fine:
        envelope_.period = static_cast<uint16_t>((envelope_.period & 0xFF00) | data);
        break;
    case reg::ssg_envelope_coarse:
        envelope_.period = static_cast<uint16_t>((envelope_.period & 0x00FF) | data << 8);
        break;
    case reg::ssg_envelope_shape:
        ssg_envelope_start(envelope_, data);
        break;
    }
}

void SsgSection::count_late(int ticks, bool start_up)
{
    if (late_.empty())
        return;
    size_t kept = 0;
    for (size_t i = 0; i < late_.size(); ++i) {
        LateWrite& write = late_[i];
        // Only the noise's delay runs through the start-up.
        if (!start_up || write.address == reg::ssg_noise_period)
            write.due = std::max(0, write.due - ticks);
        if (write.due == 0)
            apply_late(write.address, write.data);
        else
            late_[kept++] = write;
    }
    late_.resize(kept);
}

int SsgSection::ticks_to_late() const
{
    int soonest = 1 << 30;  // none waiting: never
    for (const LateWrite& write : late_)
        soonest = std::min(soonest, write.due);
    return soonest;
}

void SsgSection::refresh_levels()
{
    for (int c = 0; c < ssg_channels; ++c) {
        uint8_t level = registers_[reg::ssg_level + c];
        uses_envelope_[c] = level & reg::ssg_level_uses_envelope;
        unsigned fixed = reg::ssg_level_fixed.get(level);
        fixed_level_[c] = fixed == 0 ? 0 : tables_.ssg_volume[2 * fixed + 1];
    }
}

int32_t SsgSection::level_now() const
{
    unsigned tone_bits = unsigned(tones_[0].output) | unsigned(tones_[1].output) << 1 | unsigned(tones_[2].output) << 2;
    unsigned noise_bits = 0u - unsigned(ssg_noise_output(noise_));
    unsigned tone_off = reg::ssg_mixer_tone_off.get(mixer_);
    unsigned noise_off = reg::ssg_mixer_noise_off.get(mixer_);
    unsigned on = (tone_bits | tone_off) & (noise_bits | noise_off);
    int32_t envelope_level = tables_.ssg_volume[envelope_.level];
    int32_t sum = 0;
    for (int c = 0; c < ssg_channels; ++c)
        if (on >> c & 1)
            sum += uses_envelope_[c] ? envelope_level : fixed_level_[c];
    return sum;
}

int32_t SsgSection::render()
{
    int first_quarter = ssg_tick_quarters - quarter_count_;  // where the first tick falls
    quarter_count_ += quarters_per_sample_;
    int ticks = quarter_count_ / ssg_tick_quarters;
    quarter_count_ %= ssg_tick_quarters;
    // Register writes since the last sample take effect at its start.
    int32_t level = level_now();
    edges_.add(level - level_, 0);
    level_ = level;
    // The outputs change only when a counter runs out or a placed write comes: step from one
    // such moment to the next.
    for (int done = 0; done < ticks;) {
        int tick_quarter = first_quarter + ssg_tick_quarters * done;
        apply_placed_up_to(tick_quarter);
        int before_write = ticks - done;
        if (placed_done_ < placed_.size())
            before_write = (placed_[placed_done_].quarter - tick_quarter + ssg_tick_quarters - 1) / ssg_tick_quarters;
        if (start_up_ticks_ > 0) {
            int idle = std::min({ticks - done, before_write, start_up_ticks_, ticks_to_late()});
            start_up_ticks_ -= idle;
            count_late(idle, true);
            done += idle;
            continue;
        }
        int run = std::min({ticks - done, before_write, ticks_to_late(), ssg_tone_ticks_to_flip(tones_[0]),
                            ssg_tone_ticks_to_flip(tones_[1]), ssg_tone_ticks_to_flip(tones_[2]),
                            ssg_noise_ticks_to_step(noise_), ssg_envelope_ticks_to_step(envelope_)});
        for (SsgTone& tone : tones_)
            ssg_tone_advance(tone, run);
        ssg_noise_advance(noise_, run);
        ssg_envelope_advance(envelope_, run);
        count_late(run, false);
        done += run;
        level = level_now();
        if (level != level_) {
            double position = double(first_quarter + ssg_tick_quarters * (done - 1)) / quarters_per_sample_;
            edges_.add(level - level_, position);
            level_ = level;
        }
    }
    apply_placed_up_to(quarters_per_sample_);
    placed_.clear();
    placed_done_ = 0;
    write_quarter_ = 0;
    return edges_.next();
}

}  // namespace opn
