// FM envelope times against the chip's rate tables, key-off release and the SSG-type shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/host/opn/chip_fixture.h"

namespace opn::testing {
namespace {

// The rate tables: at rate r an envelope steps 3/32 dB once in 2^(11 - r/4) envelope ticks
// (one tick every 3 samples), (4 + r % 4) times in every 8 such turns.
double seconds_per_step(int rate, double sample_rate)
{
    double turns_per_step = 8.0 / (4 + rate % 4);
    double ticks_per_turn = std::ldexp(1.0, 11 - rate / 4);
    return turns_per_step * ticks_per_turn * 3 / sample_rate;
}

constexpr double decibels_per_step = 3.0 / 32;
constexpr double full_sine_rms = 4083 / 1.41421356;  // one carrier at full level
constexpr int block = 4;
constexpr int f_number = 1040;
// Key code of block 4, F-number 1040: 4 * 4 + 2; key scale 0 adds 18 >> 3 = 2 to every rate.
constexpr int key_code = 18;

int key_scale_offset(int key_scale)
{
    return key_code >> (3 - key_scale);
}

struct DecayCase {
    int decay_rate;
    int key_scale;
};

class FmDecay : public ::testing::TestWithParam<DecayCase> { };

TEST_P(FmDecay, FallsAtTheRateTablesSpeed)
{
    const DecayCase& c = GetParam();
    ChipUnderTest chip(ChipType::ym2608);
    OperatorSetting op = carrier;
    op.decay_rate = c.decay_rate;
    op.sustain_level = 15;
    op.key_scale = c.key_scale;
    chip.set_voice(0, single_operator_voice(3, op));
    chip.set_frequency(0, f_number, block);
    chip.key(0, 0xF);
    int rate = 2 * c.decay_rate + key_scale_offset(c.key_scale);
    constexpr double drop = 42;
    double expected = drop / decibels_per_step * seconds_per_step(rate, chip.sample_rate());
    double measured = seconds_until_drop(chip.render_left(expected * 1.5 + 0.01), chip.sample_rate(), drop);
    EXPECT_NEAR(measured, expected, expected * 0.05 + 0.002) << "rate " << rate;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rates, FmDecay, ::testing::Values(
    DecayCase{8, 0}, DecayCase{11, 0}, DecayCase{14, 0}, DecayCase{17, 0}, DecayCase{20, 0},
    DecayCase{10, 2}, DecayCase{10, 3}));
// clang-format on

// Channel 0 plays `op` alone, held long enough to reach its level, then keyed off.
void hold_then_release(ChipUnderTest& chip, const OperatorSetting& op)
{
    chip.set_voice(0, single_operator_voice(3, op));
    chip.set_frequency(0, f_number, block);
    chip.key(0, 0xF);
    chip.render(0.05);
    chip.key(0, 0);
}

class FmRelease : public ::testing::TestWithParam<int> { };

TEST_P(FmRelease, KeyOffFallsAtTheReleaseRateToSilence)
{
    int release_rate = GetParam();
    ChipUnderTest chip(ChipType::ym2608);
    OperatorSetting op = carrier;
    op.release_rate = release_rate;
    hold_then_release(chip, op);
    int rate = 4 * release_rate + 2 + key_scale_offset(0);
    constexpr double drop = 42;
    double expected = drop / decibels_per_step * seconds_per_step(rate, chip.sample_rate());
    std::vector<double> released = chip.render_left(expected * 3 + 0.02);
    EXPECT_NEAR(seconds_until_drop(released, chip.sample_rate(), drop), expected, expected * 0.05 + 0.002);
    // At the end of the release the operator is silent, not merely quiet.
    EXPECT_EQ(rms(released, released.size() - 200, 200), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, FmRelease, ::testing::Values(3, 5, 7, 9));

TEST(FmSsgTypeRelease, FallsFourTimesAsFastAndIsSilentFromTheEndOfItsRange)
{
    for (int release_rate : {3, 5}) {
        ChipUnderTest chip(ChipType::ym2608);
        OperatorSetting op = carrier;
        op.release_rate = release_rate;
        op.ssg_type = 0x08;  // with no decay rate the envelope rests at full level until key-off
        hold_then_release(chip, op);
        int rate = 4 * release_rate + 2 + key_scale_offset(0);
        constexpr double drop = 42;
        constexpr double range_end_drop = 48;  // where the SSG-type envelope's range ends
        double expected = drop / decibels_per_step * seconds_per_step(rate, chip.sample_rate()) / 4;
        std::vector<double> released = chip.render_left(expected * 2 + 0.02);
        EXPECT_NEAR(seconds_until_drop(released, chip.sample_rate(), drop), expected, expected * 0.05 + 0.002)
            << "release rate " << release_rate;
        auto silent_from = static_cast<size_t>(expected * range_end_drop / drop * 1.1 * chip.sample_rate()) + 64;
        EXPECT_EQ(rms(released, silent_from), 0) << "release rate " << release_rate;
    }
}

TEST(FmAttack, EveryFourRatesHalveTheAttackTime)
{
    auto attack_seconds = [](int attack_rate) {
        ChipUnderTest chip(ChipType::ym2608);
        OperatorSetting op = carrier;
        op.attack_rate = attack_rate;
        chip.set_voice(0, single_operator_voice(3, op));
        chip.set_frequency(0, f_number, block);
        chip.key(0, 0xF);
        std::vector<double> x = chip.render_left(1.0);
        auto window = static_cast<size_t>(0.001 * chip.sample_rate());
        double full = rms(x, x.size() - 4 * window, 4 * window);
        for (size_t at = 0; at + window <= x.size(); at += window / 4)
            if (decibels(rms(x, at, window) / full) > -1)
                return at / chip.sample_rate();
        return -1.0;
    };
    for (int rate : {8, 11, 14}) {
        double slower = attack_seconds(rate), faster = attack_seconds(rate + 2);
        EXPECT_NEAR(slower / faster, 2, 0.2) << "attack rate " << rate;
    }
    // The top rates jump straight to full level.
    EXPECT_LT(attack_seconds(31), 0.001);
}

TEST(FmSustain, DecayStopsAtTheSustainLevelThenTheSustainRateGoesOn)
{
    ChipUnderTest chip(ChipType::ym2608);
    OperatorSetting op = carrier;
    op.decay_rate = 20;
    op.sustain_level = 4;  // 12 dB
    chip.set_voice(0, single_operator_voice(3, op));
    chip.set_frequency(0, f_number, block);
    chip.key(0, 0xF);
    std::vector<double> x = chip.render_left(0.5);
    double held = rms(x, x.size() - 2000, 2000);
    EXPECT_NEAR(decibels(held / full_sine_rms), -12, 0.3);
}

struct SsgTypeCase {
    int shape;
    enum { silent, full, moving } after_first_ramp;
};

class FmSsgType : public ::testing::TestWithParam<SsgTypeCase> { };

TEST_P(FmSsgType, ShapeDecidesWhatFollowsTheFirstRamp)
{
    const SsgTypeCase& c = GetParam();
    ChipUnderTest chip(ChipType::ym2608);
    OperatorSetting op = carrier;
    op.decay_rate = 20;
    op.sustain_level = 15;
    op.ssg_type = c.shape;
    chip.set_voice(0, single_operator_voice(3, op));
    chip.set_frequency(0, f_number, block);
    chip.key(0, 0xF);
    chip.render(0.2);  // a ramp of rate 42 over 48 dB takes about 18 ms
    std::vector<double> later = chip.render_left(0.1);
    auto window = static_cast<size_t>(0.002 * chip.sample_rate());
    double lowest = 1e9, highest = 0;
    for (size_t at = 0; at + window <= later.size(); at += window) {
        lowest = std::min(lowest, rms(later, at, window));
        highest = std::max(highest, rms(later, at, window));
    }
    switch (c.after_first_ramp) {
    case SsgTypeCase::silent:
        EXPECT_EQ(highest, 0);
        break;
    case SsgTypeCase::full:
        EXPECT_NEAR(decibels(rms(later) / full_sine_rms), 0, 0.1);
        break;
    case SsgTypeCase::moving:
        EXPECT_GT(decibels(highest / lowest), 20);
        break;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, FmSsgType, ::testing::Values(
    SsgTypeCase{0x8, SsgTypeCase::moving}, SsgTypeCase{0x9, SsgTypeCase::silent},
    SsgTypeCase{0xA, SsgTypeCase::moving}, SsgTypeCase{0xB, SsgTypeCase::full},
    SsgTypeCase{0xC, SsgTypeCase::moving}, SsgTypeCase{0xD, SsgTypeCase::full},
    SsgTypeCase{0xE, SsgTypeCase::moving}, SsgTypeCase{0xF, SsgTypeCase::silent}));
// clang-format on

}  // namespace
}  // namespace opn::testing
