// The SSG part of a chip: three tone channels, noise, envelope, the mixer and the volumes.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "host/opn/band_limited_step.h"
#include "host/opn/ssg_envelope.h"
#include "host/opn/ssg_noise.h"
#include "host/opn/ssg_tone.h"
#include "host/opn/tables.h"

namespace opn {

constexpr int ssg_channels = 3;
// SSG ticks (the tone counters' clock) are counted in quarters against output samples.
constexpr int ssg_tick_quarters = 4;
// As measured, the SSG takes register writes only at moments three quarters of a tick apart,
// counted from the reset (so every sample starts on one): a write waits for the next of them.
constexpr int write_moment_quarters = 3;
// As measured, the counters start 17 ticks after the reset: ticks before that count nothing.
constexpr int ssg_start_up_ticks = 17;
// As measured, the noise period and the envelope's period and shape reach their counters some
// ticks after the tick that sees their write; the noise's delay runs through the start-up, the
// envelope's from the counters' start.
constexpr int noise_period_delay_ticks = 13;
constexpr int envelope_period_delay_ticks = 18;
constexpr int envelope_shape_delay_ticks = 11;

class SsgSection {
public:
    SsgSection();
    void write(uint8_t address, uint8_t data);
    // The writes that follow fall this far into the next sample (0 to 1) and take effect at the
    // next moment the SSG takes writes, between its ticks; until then at the sample's start.
    void place_writes(double into_next_sample);
    // Quarter SSG ticks per output sample: 18 (4.5 ticks) or 24 (6 ticks) by the prescaler.
    void set_ticks_per_sample(int quarters) { quarters_per_sample_ = quarters; }
    // The next output sample: the three channels' sum, 0 up to 3 * ssg_full_scale, its edges
    // band-limited (and so delayed by step_delay samples).
    int32_t render();

    uint8_t register_value(uint8_t address) const { return registers_[address & 0x0F]; }

private:
    struct PlacedWrite {
        uint8_t address;
        uint8_t data;
        int quarter;  // quarter SSG ticks into the sample
    };
    void apply(uint8_t address, uint8_t data);
    // A noise or envelope write reaching its counter.
    void apply_late(uint8_t address, uint8_t data);
    // Counts `ticks` off the late writes and applies those that come due.
    void count_late(int ticks, bool start_up);
    int ticks_to_late() const;
    // Applies the placed writes that fall at or before `quarter`, each an edge where it changes the level.
    void apply_placed_up_to(int quarter);
    void refresh_levels();
    int32_t level_now() const;

    const Tables& tables_;
    std::array<uint8_t, 16> registers_{};
    std::array<SsgTone, ssg_channels> tones_{};
    SsgNoise noise_;
    SsgEnvelope envelope_;
    uint8_t mixer_ = 0;
    std::array<int32_t, ssg_channels> fixed_level_{};
    std::array<bool, ssg_channels> uses_envelope_{};
    int quarters_per_sample_ = 18;
    // Quarter ticks since the last tick at a sample's start: as measured, the ticks fall on whole
    // ticks from the reset, the first at its moment.
    int quarter_count_ = ssg_tick_quarters;
    int32_t level_ = 0;  // the channels' sum as the last tick left it
    int start_up_ticks_ = ssg_start_up_ticks;
    struct LateWrite {
        uint8_t address;
        uint8_t data;
        int due;  // ticks until it takes effect
    };
    std::vector<LateWrite> late_;
    EdgeSpreader edges_;
    int write_quarter_ = 0;
    std::vector<PlacedWrite> placed_;
    size_t placed_done_ = 0;
};

}  // namespace opn
