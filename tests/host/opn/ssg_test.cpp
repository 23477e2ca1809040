// The SSG: tone pitch, volume steps, noise, the envelope shapes and the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numeric>

#include "host/opn/ssg_section.h"
#include "tests/host/opn/chip_fixture.h"

namespace opn::testing {
namespace {

// A square wave's frequency: the OPN counts tone periods at clock / 16 per half cycle, the
// OPNA at clock / 32.
double tone_frequency(ChipType type, uint32_t clock, int period)
{
    return clock / ((type == ChipType::ym2608 ? 64.0 : 32.0) * period);
}
double ticks_per_second(ChipType type, uint32_t clock)
{
    return clock / (type == ChipType::ym2608 ? 32.0 : 16.0);
}

void set_tone(ChipUnderTest& chip, int channel, int period)
{
    chip.write(0, 2 * channel, period & 0xFF);
    chip.write(0, 2 * channel + 1, period >> 8);
}

struct ToneCase {
    ChipType type;
    int channel, period;
};

class SsgTone : public ::testing::TestWithParam<ToneCase> { };

TEST_P(SsgTone, PeriodGivesThePitchWithinTwoCents)
{
    const ToneCase& c = GetParam();
    ChipUnderTest chip(c.type);
    chip.write(0, 0x07, 0x3F & ~(1 << c.channel));
    set_tone(chip, c.channel, c.period);
    chip.write(0, 0x08 + c.channel, 15);
    double measured = measured_frequency(chip.render_left(1.0), chip.sample_rate());
    EXPECT_NEAR(cents_between(measured, tone_frequency(c.type, chip.clock(), c.period)), 0, 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Periods, SsgTone,
                         ::testing::Values(ToneCase{ChipType::ym2203, 0, 284}, ToneCase{ChipType::ym2203, 1, 1000},
                                           ToneCase{ChipType::ym2203, 2, 3822}, ToneCase{ChipType::ym2608, 0, 284},
                                           ToneCase{ChipType::ym2608, 2, 95}, ToneCase{ChipType::ym2608, 1, 4095}));
// clang-format on

struct PurityCase {
    ChipType type;
    int prescaler_register;  // 0 for the default
    int period;
};

class SsgTonePurity : public ::testing::TestWithParam<PurityCase> { };

// A steady square sounds its odd harmonics and nothing else: what lies between them in the
// audible band (edges placed off their true time, folded images) stays 80 dB below the
// fundamental. The stretch measured holds a whole number of the tone's cycles, so that every
// harmonic falls on a bin of its own.
TEST_P(SsgTonePurity, NothingButHarmonicsInTheAudibleBand)
{
    const PurityCase& c = GetParam();
    ChipUnderTest chip(c.type);
    if (c.prescaler_register != 0)
        chip.write(0, c.prescaler_register, 0);
    chip.write(0, 0x07, 0x3E);
    set_tone(chip, 0, c.period);
    chip.write(0, 0x08, 15);
    chip.render_left(0.05);  // past the first edge's settling
    // Output samples per whole number of cycles: SSG ticks per sample are a number of quarters.
    int quarters = c.prescaler_register == 0x2F ? 24 : 18;
    int repeat = 8 * c.period / std::gcd(8 * c.period, quarters);
    int cycles = repeat * quarters / (8 * c.period);
    int length = repeat * std::max(1, 2048 / repeat);
    std::vector<double> x = chip.render_left(static_cast<double>(length) / chip.sample_rate());
    x.resize(length);
    double mean = std::accumulate(x.begin(), x.end(), 0.0) / length;
    int cycles_in_length = cycles * (length / repeat);
    int audible_bins = static_cast<int>(20000.0 / chip.sample_rate() * length);
    double fundamental = 0, strongest_other = 0;
    for (int bin = 1; bin <= audible_bins; ++bin) {
        std::complex<double> sum = 0;
        for (int i = 0; i < length; ++i)
            sum += (x[i] - mean) * std::polar(1.0, -2 * M_PI * bin * static_cast<double>(i) / length);
        double magnitude = std::abs(sum);
        if (bin == cycles_in_length)
            fundamental = magnitude;
        else if (bin % cycles_in_length != 0)
            strongest_other = std::max(strongest_other, magnitude);
    }
    ASSERT_GT(fundamental, 0);
    EXPECT_LT(decibels(strongest_other / fundamental), -80) << "period " << c.period;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Periods, SsgTonePurity,
                         ::testing::Values(PurityCase{ChipType::ym2608, 0, 100}, PurityCase{ChipType::ym2608, 0, 37},
                                           PurityCase{ChipType::ym2608, 0x2F, 100},
                                           PurityCase{ChipType::ym2203, 0, 71}));
// clang-format on

TEST(SsgVolume, EachFixedStepIsAboutThreeDecibelsAndZeroIsSilent)
{
    ChipUnderTest chip(ChipType::ym2608);
    chip.write(0, 0x07, 0x3F);  // tone and noise off: the channel holds its level
    double previous = 0;
    for (int volume = 0; volume < 16; ++volume) {
        chip.write(0, 0x08, volume);
        std::vector<double> x = chip.render_left(0.01);
        double level = x.back();
        if (volume == 0) {
            EXPECT_EQ(level, 0);
        } else if (volume > 1) {
            EXPECT_NEAR(decibels(level / previous), 3, 1) << "volume " << volume;
        }
        previous = level;
    }
    EXPECT_EQ(previous, 8190);  // the full scale of one channel
}

TEST(SsgNoise, ChangesAtTheNoisePeriodsRate)
{
    for (ChipType type : {ChipType::ym2203, ChipType::ym2608}) {
        for (int period : {31, 12, 5}) {
            ChipUnderTest chip(type);
            chip.write(0, 0x07, 0x3F & ~0x08);  // noise alone on channel A
            chip.write(0, 0x06, period);
            chip.write(0, 0x08, 15);
            std::vector<double> x = chip.render_left(1.0);
            // Counted with hysteresis: the band-limited edges ring a little about each level.
            double full = type == ChipType::ym2608 ? 8190 : 4095;
            int changes = 0;
            bool high = x[0] > full / 2;
            for (double v : x) {
                if (high ? v < full / 4 : v > full * 3 / 4) {
                    high = !high;
                    ++changes;
                }
            }
            // The register steps every 2 * period ticks; its output bit changes on half the steps.
            double expected = ticks_per_second(type, chip.clock()) / (2 * period) / 2;
            EXPECT_NEAR(changes, expected, expected * 0.1) << "period " << period;
        }
    }
}

TEST(SsgMixer, ToneAndNoiseTogetherSoundOnlyWhenBothAreHigh)
{
    ChipUnderTest chip(ChipType::ym2608);
    set_tone(chip, 0, 200);
    chip.write(0, 0x06, 10);
    chip.write(0, 0x08, 15);
    chip.write(0, 0x07, 0x3E);
    double tone_mean = 0, both_mean = 0;
    for (double v : chip.render_left(0.5))
        tone_mean += v;
    chip.write(0, 0x07, 0x36);
    for (double v : chip.render_left(0.5))
        both_mean += v;
    // A square alone is high half the time; with noise, a quarter.
    EXPECT_NEAR(both_mean / tone_mean, 0.5, 0.05);
}

struct EnvelopeCase {
    int shape;
    // Levels (0-31 in eighths of the ramp) at the middle of the first four ramps: -1 falling,
    // +1 rising, 0 silent, 2 full.
    int ramps[4];
};

class SsgEnvelope : public ::testing::TestWithParam<EnvelopeCase> { };

TEST_P(SsgEnvelope, ShapeGivesItsSequenceOfRamps)
{
    const EnvelopeCase& c = GetParam();
    ChipUnderTest chip(ChipType::ym2203);
    chip.write(0, 0x07, 0x3F);
    chip.write(0, 0x08, 0x10);
    constexpr int period = 200;  // a ramp of 32 steps takes 32 * 200 ticks
    chip.write(0, 0x0B, period & 0xFF);
    chip.write(0, 0x0C, period >> 8);
    chip.render(0.001);  // the period reaches the envelope's counter
    chip.write(0, 0x0D, c.shape);
    double ramp_seconds = 32.0 * period / ticks_per_second(ChipType::ym2203, chip.clock());
    std::vector<double> x = chip.render_left(4.2 * ramp_seconds);
    for (int ramp = 0; ramp < 4; ++ramp) {
        auto at = [&](double fraction) {
            return x[static_cast<size_t>((ramp + fraction) * ramp_seconds * chip.sample_rate())];
        };
        double early = at(0.2), late = at(0.8);
        switch (c.ramps[ramp]) {
        case -1:
            EXPECT_GT(early, late * 2) << "ramp " << ramp;
            break;
        case 1:
            EXPECT_LT(early * 2, late) << "ramp " << ramp;
            break;
        case 0:
            EXPECT_EQ(early + late, 0) << "ramp " << ramp;
            break;
        case 2:
            EXPECT_EQ(early, 4095) << "ramp " << ramp;
            EXPECT_EQ(late, 4095) << "ramp " << ramp;
            break;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, SsgEnvelope,
                         ::testing::Values(EnvelopeCase{0x00, {-1, 0, 0, 0}}, EnvelopeCase{0x04, {1, 0, 0, 0}},
                                           EnvelopeCase{0x08, {-1, -1, -1, -1}}, EnvelopeCase{0x09, {-1, 0, 0, 0}},
                                           EnvelopeCase{0x0A, {-1, 1, -1, 1}}, EnvelopeCase{0x0B, {-1, 2, 2, 2}},
                                           EnvelopeCase{0x0C, {1, 1, 1, 1}}, EnvelopeCase{0x0D, {1, 2, 2, 2}},
                                           EnvelopeCase{0x0E, {1, -1, 1, -1}}, EnvelopeCase{0x0F, {1, 0, 0, 0}}));
// clang-format on

TEST(SsgEnvelope, RewritingTheShapeKeepsThePeriodCounterRunning)
{
    ChipUnderTest chip(ChipType::ym2203);
    chip.write(0, 0x07, 0x3F);  // tone and noise off: the channel sounds its envelope level
    chip.write(0, 0x08, 0x10);
    constexpr int period = 4000;
    chip.write(0, 0x0B, period & 0xFF);
    chip.write(0, 0x0C, period >> 8);
    double step_seconds = period / ticks_per_second(ChipType::ym2203, chip.clock());
    // Seconds until the level first falls from the top step (4095 on the OPN) to below the
    // middle of the top two, past the output's settling after the write.
    auto seconds_to_first_step = [&](const std::vector<double>& x) {
        constexpr size_t settled = 40;
        for (size_t i = settled; i < x.size(); ++i)
            if (x[i] < 0.93 * 4095)
                return i / chip.sample_rate();
        return -1.0;
    };
    chip.render(0.001);         // the period reaches the envelope's counter
    chip.write(0, 0x0D, 0x09);  // one fall from the top
    EXPECT_NEAR(seconds_to_first_step(chip.render_left(1.5 * step_seconds)), step_seconds, 0.05 * step_seconds);
    // Half a period into the counter's run the shape starts over; its first step comes at the
    // counter's next turn, half a period later.
    chip.write(0, 0x0D, 0x09);
    EXPECT_NEAR(seconds_to_first_step(chip.render_left(1.5 * step_seconds)), 0.5 * step_seconds, 0.05 * step_seconds);
}

// As measured: after the reset a tone's square is high, and it first falls a half period
// (its period in ticks) after the period is written.
TEST(SsgTiming, AfterTheResetATonesSquareStartsHigh)
{
    for (ChipType type : {ChipType::ym2203, ChipType::ym2608}) {
        ChipUnderTest chip(type);
        constexpr int period = 900;
        chip.write(0, 0x07, 0x3E);
        set_tone(chip, 0, period);
        chip.write(0, 0x08, 15);
        chip.skip_output_delay();
        std::vector<double> x = chip.render_left(0.05);
        double full = type == ChipType::ym2608 ? 8190 : 4095;
        size_t half_period = static_cast<size_t>(period / ticks_per_second(type, chip.clock()) * chip.sample_rate());
        EXPECT_GT(x[half_period / 2], 0.9 * full);
        EXPECT_LT(x[half_period + half_period / 2], 0.1 * full);
        EXPECT_GT(x[2 * half_period + half_period / 2], 0.9 * full);
    }
}

// Where in its sample the middle of a band-limited step lies, from the samples about it: the
// fraction of the step's height reached by the rounded-down crossing sample, interpolated.
double step_middle(const std::vector<double>& x, double height)
{
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i] >= height / 2)
            return (i - 1) + (height / 2 - x[i - 1]) / (x[i] - x[i - 1]);
    return -1;
}

// The SSG sounds in the same sample as the FM part for writes made together (as measured in
// music), and a write placed within a sample moves the SSG's edge there.
TEST(SsgTiming, EdgesKeepTheirTimesBesideTheFmAndWithinASample)
{
    auto render = [](bool ssg, double placed) {
        ChipUnderTest chip(ChipType::ym2608);
        chip.set_voice(0, single_operator_voice(3));
        chip.set_frequency(0, 1040, 4);
        chip.write(0, 0x07, 0x3F);  // tone and noise off: the channel holds its level
        chip.render(0.01);
        chip.key(0, 0xF);
        chip.chip().place_writes(placed);
        if (ssg)
            chip.write(0, 0x08, 15);
        return chip.render_left(0.002);
    };
    std::vector<double> fm = render(false, 0), at_start = render(true, 0), halfway = render(true, 0.5);
    // The FM's first sample is its key-on's next (a struck operator is silent in its own).
    size_t fm_first = 0;
    while (fm[fm_first] == 0)
        ++fm_first;
    std::vector<double> ssg(fm.size()), placed(fm.size());
    for (size_t i = 0; i < fm.size(); ++i) {
        ssg[i] = at_start[i] - fm[i];
        placed[i] = halfway[i] - fm[i];
    }
    double key_on = static_cast<double>(fm_first) - 1;
    EXPECT_NEAR(step_middle(ssg, 8190) - key_on, 0.0, 1.0 / 18);
    EXPECT_NEAR(step_middle(placed, 8190) - step_middle(ssg, 8190), 0.5, 1.0 / 18);
}

// Tone A flipping at every tick (period 1) from the reset; at `sample`, `quarters` of a tick into
// it, its period becomes 100h and it stops flipping at the tick that sees the write.
std::vector<int32_t> stop_flipping(int sample, double quarters)
{
    SsgSection ssg;
    ssg.write(0x07, 0x3E);
    ssg.write(0x08, 15);
    ssg.write(0x00, 0x01);
    std::vector<int32_t> out;
    for (int i = 0; i < 60; ++i) {
        if (i == sample) {
            ssg.place_writes(quarters / 18);
            ssg.write(0x01, 0x01);
        }
        out.push_back(ssg.render());
    }
    return out;
}

// As measured: the SSG takes writes at moments three quarters of a tick apart, counted from the
// reset, and a tick sees a write from its moment on. Sample 10 (an even one) has ticks at
// quarters 0, 4, 8, 12 and 16.
TEST(SsgTiming, AWriteWaitsForTheNextWriteMoment)
{
    std::vector<int32_t> early = stop_flipping(10, 0.5);
    EXPECT_EQ(stop_flipping(10, 2.9), early);  // both wait for the moment at quarter 3: tick 4 sees them
    EXPECT_NE(stop_flipping(10, 3.1), early);  // the moment at 6: tick 8 is the first to see it
    EXPECT_EQ(stop_flipping(10, 3.1), stop_flipping(10, 5.5));
    EXPECT_EQ(stop_flipping(10, 6.5), stop_flipping(10, 8.0));  // the moment at 9: tick 12
}

// As measured: the counters start 17 ticks after the reset (quarter 14 of sample 3); writes made
// before then all count from there.
TEST(SsgTiming, CountersStartSeventeenTicksAfterTheReset)
{
    std::vector<int32_t> at_reset = stop_flipping(0, 0);
    EXPECT_EQ(stop_flipping(2, 9), at_reset);
    EXPECT_EQ(stop_flipping(3, 11.5), at_reset);
    EXPECT_NE(stop_flipping(3, 14.5), at_reset);  // its moment at 15 comes after the first counted tick
}

// The SSG's output for 120 samples from the reset after `set_up`, with `address` written `data`
// at the start of sample `sample` (none when sample < 0).
std::vector<int32_t> ssg_output(const std::function<void(SsgSection&)>& set_up, int sample, uint8_t address,
                                uint8_t data)
{
    SsgSection ssg;
    set_up(ssg);
    std::vector<int32_t> out;
    for (int i = 0; i < 120; ++i) {
        if (i == sample)
            ssg.write(address, data);
        out.push_back(ssg.render());
    }
    return out;
}

size_t first_difference(const std::vector<int32_t>& one, const std::vector<int32_t>& other)
{
    return static_cast<size_t>(std::mismatch(one.begin(), one.end(), other.begin()).first - one.begin());
}

// As measured: the noise period and the envelope's period and shape reach their counters 13, 18
// and 11 ticks (about 2.9, 4 and 2.4 samples) after the tick that sees their write, where tones
// and levels change at once. Each write comes at many moments against the counters.
TEST(SsgTiming, NoiseAndEnvelopeWritesReachTheirCountersLate)
{
    auto noise = [](SsgSection& ssg) {
        ssg.write(0x06, 0x1F);
        ssg.write(0x07, 0x37);
        ssg.write(0x08, 15);
    };
    auto envelope = [](SsgSection& ssg) {
        ssg.write(0x07, 0x3F);
        ssg.write(0x08, 0x10);
        ssg.write(0x0B, 0x01);  // a step a tick
        ssg.write(0x0D, 0x08);
    };
    struct LateCase {
        const char* what;
        std::function<void(SsgSection&)> set_up;
        uint8_t address, data;
        size_t samples_unchanged;  // at least this many samples from the write's
    };
    const LateCase cases[] = {
        {"noise period", noise, 0x06, 0x01, 2},
        {"envelope period", envelope, 0x0C, 0x01, 3},
        {"envelope shape", envelope, 0x0D, 0x0D, 2},
    };
    for (const LateCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<int32_t> unwritten = ssg_output(test.set_up, -1, 0, 0);
        for (int sample = 20; sample < 60; ++sample) {
            size_t changed = first_difference(ssg_output(test.set_up, sample, test.address, test.data), unwritten);
            EXPECT_GE(changed, sample + test.samples_unchanged) << "written at sample " << sample;
            EXPECT_LT(changed, unwritten.size()) << "written at sample " << sample;
        }
    }
}

}  // namespace
}  // namespace opn::testing
