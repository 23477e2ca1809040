// FM channels driven through their registers: pitch, algorithms and the channel-3 mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/host/opn/chip_fixture.h"

namespace opn::testing {
namespace {

// The documented pitch: F-number * 2^(block - 1) * sample rate / 2^20, times the multiple
// (multiple 0 halves).
double documented_pitch(double sample_rate, int f_number, int block, int multiple)
{
    double base = f_number * std::ldexp(1.0, block - 1) * sample_rate / std::ldexp(1.0, 20);
    return multiple == 0 ? base / 2 : base * multiple;
}

struct PitchCase {
    ChipType type;
    int f_number, block, multiple;
};

class FmPitch : public ::testing::TestWithParam<PitchCase> { };

TEST_P(FmPitch, MatchesTheDocumentedFormulaWithinTwoCents)
{
    const PitchCase& c = GetParam();
    ChipUnderTest chip(c.type);
    OperatorSetting op = carrier;
    op.multiple = c.multiple;
    chip.set_voice(0, single_operator_voice(3, op));
    chip.set_frequency(0, c.f_number, c.block);
    chip.key(0, 0xF);
    double expected = documented_pitch(chip.sample_rate(), c.f_number, c.block, c.multiple);
    double measured = measured_frequency(chip.render_left(1.0), chip.sample_rate());
    EXPECT_NEAR(cents_between(measured, expected), 0, 2) << expected << " Hz expected, " << measured << " measured";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Notes, FmPitch, ::testing::Values(
    PitchCase{ChipType::ym2203, 1040, 4, 1},  // A4 on the OPN
    PitchCase{ChipType::ym2608, 1040, 4, 1},  // A4 on the OPNA
    PitchCase{ChipType::ym2608, 617, 2, 1},
    PitchCase{ChipType::ym2608, 2047, 0, 3},
    PitchCase{ChipType::ym2203, 700, 6, 0},
    PitchCase{ChipType::ym2608, 1200, 6, 2}));
// clang-format on

TEST(FmPitch, ChannelsOfTheSecondBankFollowTheSameFormula)
{
    ChipUnderTest chip(ChipType::ym2608);
    chip.set_voice(5, single_operator_voice(3));
    chip.set_frequency(5, 900, 3);
    chip.key(5, 0xF);
    double measured = measured_frequency(chip.render_left(1.0), chip.sample_rate());
    EXPECT_NEAR(cents_between(measured, documented_pitch(chip.sample_rate(), 900, 3, 1)), 0, 2);
}

TEST(FmPitch, ChannelThreeModeGivesOperatorsTheirOwnFrequencies)
{
    ChipUnderTest chip(ChipType::ym2608);
    chip.write(0, 0x27, 0x40);
    // Operator 1 from A9h/ADh, operator 2 from AAh/AEh, operator 3 from A8h/ACh, 4 from A2h/A6h.
    struct {
        int sounding, high_register, low_register, f_number, block;
    } cases[] = {{0, 0xAD, 0xA9, 700, 3}, {1, 0xAE, 0xAA, 800, 4}, {2, 0xAC, 0xA8, 900, 5}, {3, 0xA6, 0xA2, 1000, 2}};
    for (const auto& c : cases) {
        chip.write(0, c.high_register, c.block << 3 | c.f_number >> 8);
        chip.write(0, c.low_register, c.f_number & 0xFF);
    }
    for (const auto& c : cases) {
        chip.set_voice(2, single_operator_voice(c.sounding));
        chip.key(2, 0xF);
        double measured = measured_frequency(chip.render_left(0.5), chip.sample_rate());
        chip.key(2, 0);
        chip.render(0.05);
        EXPECT_NEAR(cents_between(measured, documented_pitch(chip.sample_rate(), c.f_number, c.block, 1)), 0, 2)
            << "operator " << c.sounding + 1;
    }
}

// The composite-sine mode (27h bits 7-6 = 10): each overflow of timer A keys every operator of
// channel 3 on, and off again at once, so that the sound starts over at the timer's rate; each
// operator sounds at its own frequency, as in the channel's own mode.
TEST(FmCompositeSine, TimerAOverflowsKeyEveryOperatorOfChannelThreeAtTheTimersRate)
{
    constexpr int overflow_samples = 240;
    auto render = [](int mode, int sounding) {
        ChipUnderTest chip(ChipType::ym2608);
        OperatorSetting op = carrier;
        op.release_rate = 2;  // a slow release: the sound lasts from one overflow to the next
        Voice voice = single_operator_voice(sounding, op);
        chip.set_voice(2, voice);
        const int high[4] = {0xAD, 0xAE, 0xAC, 0xA6}, low[4] = {0xA9, 0xAA, 0xA8, 0xA2};
        for (int k = 0; k < 4; ++k) {
            chip.write(0, high[k], 4 << 3 | (600 + 100 * k) >> 8);
            chip.write(0, low[k], (600 + 100 * k) & 0xFF);
        }
        chip.write(0, 0x24, (1024 - overflow_samples) >> 2);
        chip.write(0, 0x25, (1024 - overflow_samples) & 3);
        chip.write(0, 0x27, mode);
        return chip.render_left(0.2);
    };
    for (int sounding = 0; sounding < 4; ++sounding) {
        std::vector<double> x = render(0x85, sounding);
        // Silent until the first overflow.
        EXPECT_EQ(rms(x, 0, overflow_samples - 20), 0) << "operator " << sounding + 1;
        std::vector<double> later(x.begin() + 2 * overflow_samples, x.end());
        EXPECT_GT(rms(later), 1000) << "operator " << sounding + 1;
        // Every overflow starts the wave over: it repeats at the timer's period, not its own.
        double same = 0, energy = 0;
        for (size_t i = 2 * overflow_samples; i + overflow_samples < x.size(); ++i) {
            same += (x[i] - x[i + overflow_samples]) * (x[i] - x[i + overflow_samples]);
            energy += x[i] * x[i];
        }
        EXPECT_LT(same / energy, 0.01) << "operator " << sounding + 1;
    }
    // Without timer A running, or in the channel's own mode, nothing keys the operators.
    EXPECT_EQ(rms(render(0x80, 0)), 0);
    EXPECT_EQ(rms(render(0x45, 0)), 0);
}

// Carriers of each algorithm, bit n for operator n + 1.
constexpr int carriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};

TEST(FmAlgorithms, OnlyTheCarriersOfEachAlgorithmReachTheOutput)
{
    for (int algorithm = 0; algorithm < 8; ++algorithm) {
        for (int op = 0; op < 4; ++op) {
            ChipUnderTest chip(ChipType::ym2608);
            Voice voice = single_operator_voice(op);
            voice.algorithm = algorithm;
            chip.set_voice(0, voice);
            chip.set_frequency(0, 1040, 4);
            chip.key(0, 0xF);
            double level = rms(chip.render_left(0.1));
            bool carrier_expected = carriers[algorithm] >> op & 1;
            if (carrier_expected)
                EXPECT_GT(level, 2000) << "algorithm " << algorithm << " operator " << op + 1;
            else
                EXPECT_EQ(level, 0) << "algorithm " << algorithm << " operator " << op + 1;
        }
    }
}

struct Connection {
    int algorithm, modulator, carrier;
    bool connected;
};

class FmModulation : public ::testing::TestWithParam<Connection> { };

TEST_P(FmModulation, AModulatorChangesOnlyTheCarriersItFeeds)
{
    const Connection& c = GetParam();
    auto render = [&](int modulator_level) {
        ChipUnderTest chip(ChipType::ym2608);
        Voice voice = single_operator_voice(c.carrier);
        voice.algorithm = c.algorithm;
        voice.operators[c.modulator].total_level = modulator_level;
        // Silence the modulator's own output where it is also a carrier.
        chip.set_voice(0, voice);
        chip.set_frequency(0, 600, 4);
        chip.key(0, 1 << c.carrier | 1 << c.modulator);
        return chip.render_left(0.05);
    };
    std::vector<double> plain = render(127), modulated = render(0);
    double largest_change = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        largest_change = std::max(largest_change, std::abs(plain[i] - modulated[i]));
    if (c.connected)
        EXPECT_GT(largest_change, 2000);
    else
        EXPECT_EQ(largest_change, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Connections, FmModulation, ::testing::Values(
    Connection{0, 2, 3, true}, Connection{1, 2, 3, true}, Connection{2, 0, 3, true}, Connection{3, 1, 3, true},
    Connection{3, 2, 3, true}, Connection{4, 0, 1, true}, Connection{4, 2, 3, true}, Connection{5, 0, 2, true},
    Connection{6, 0, 1, true},
    Connection{4, 2, 1, false}, Connection{6, 0, 3, false}));
// clang-format on

TEST(FmFeedback, RaisesTheHarmonicsOfOperatorOne)
{
    auto harmonic_share = [](int feedback) {
        ChipUnderTest chip(ChipType::ym2608);
        Voice voice = single_operator_voice(0);
        voice.feedback = feedback;
        chip.set_voice(0, voice);
        chip.set_frequency(0, 1040, 2);  // 110 Hz: harmonics well below the sample rate
        chip.key(0, 0xF);
        std::vector<double> x = chip.render_left(0.2);
        // Energy left after taking out the fundamental by a one-period comb.
        double period = chip.sample_rate() / measured_frequency(x, chip.sample_rate());
        auto shift = static_cast<size_t>(std::lround(period / 2));
        std::vector<double> fundamental_cancelled(x.size() - shift);
        for (size_t i = 0; i < fundamental_cancelled.size(); ++i)
            fundamental_cancelled[i] = x[i] + x[i + shift];
        return rms(fundamental_cancelled) / rms(x);
    };
    double none = harmonic_share(0), some = harmonic_share(3), more = harmonic_share(5);
    EXPECT_LT(none, 0.05);
    EXPECT_GT(some, none + 0.05);
    EXPECT_GT(more, some);
}

TEST(FmPan, LeftAndRightBitsChooseTheSides)
{
    struct {
        int pan;
        bool left, right;
    } cases[] = {{0xC0, true, true}, {0x80, true, false}, {0x40, false, true}, {0x00, false, false}};
    for (const auto& c : cases) {
        ChipUnderTest chip(ChipType::ym2608);
        Voice voice = single_operator_voice(3);
        voice.pan_and_sensitivity = c.pan;
        chip.set_voice(0, voice);
        chip.set_frequency(0, 1040, 4);
        chip.key(0, 0xF);
        auto out = chip.render(0.05);
        EXPECT_EQ(rms(out.left) > 0, c.left) << std::hex << c.pan;
        EXPECT_EQ(rms(out.right) > 0, c.right) << std::hex << c.pan;
    }
}

TEST(FmChannels, TheOpnaSoundsChannelsFourToSixOnlyInSixChannelMode)
{
    for (bool six : {false, true}) {
        ChipUnderTest chip(ChipType::ym2608);
        chip.write(0, 0x29, six ? 0x80 : 0x00);
        chip.set_voice(3, single_operator_voice(3));
        chip.set_frequency(3, 1040, 4);
        chip.key(3, 0xF);
        EXPECT_EQ(rms(chip.render_left(0.05)) > 0, six);
    }
}

TEST(FmLfo, PitchModulationSwingsByTheSensitivitysDepth)
{
    ChipUnderTest chip(ChipType::ym2608);
    Voice voice = single_operator_voice(3);
    voice.pan_and_sensitivity = 0xC0 | 7;  // PM sensitivity 7: 80 cents
    chip.set_voice(0, voice);
    chip.set_frequency(0, 1040, 4);
    chip.write(0, 0x22, 0x08 | 0);  // slowest LFO, about 4 Hz
    chip.key(0, 0xF);
    std::vector<double> x = chip.render_left(0.5);
    double lowest = 1e9, highest = 0;
    auto window = static_cast<size_t>(0.01 * chip.sample_rate());
    for (size_t at = 0; at + window <= x.size(); at += window) {
        double f = measured_frequency(std::vector<double>(x.begin() + at, x.begin() + at + window), chip.sample_rate());
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    double centre = documented_pitch(chip.sample_rate(), 1040, 4, 1);
    EXPECT_NEAR(cents_between(highest, centre), 80, 12);
    EXPECT_NEAR(cents_between(lowest, centre), -80, 12);
}

TEST(FmLfo, AmplitudeModulationSwingsByTheSensitivitysDepth)
{
    struct {
        int sensitivity;
        double depth_db;
    } cases[] = {{1, 1.4}, {2, 5.9}, {3, 11.8}};
    for (const auto& c : cases) {
        ChipUnderTest chip(ChipType::ym2608);
        OperatorSetting op = carrier;
        op.am = true;
        Voice voice = single_operator_voice(3, op);
        voice.pan_and_sensitivity = 0xC0 | c.sensitivity << 4;
        chip.set_voice(0, voice);
        chip.set_frequency(0, 1040, 4);
        chip.write(0, 0x22, 0x08 | 0);
        chip.key(0, 0xF);
        chip.skip_output_delay();
        std::vector<double> x = chip.render_left(0.5);
        auto window = static_cast<size_t>(0.005 * chip.sample_rate());
        double lowest = 1e9, highest = 0;
        for (size_t at = 0; at + window <= x.size(); at += window) {
            lowest = std::min(lowest, rms(x, at, window));
            highest = std::max(highest, rms(x, at, window));
        }
        EXPECT_NEAR(decibels(highest / lowest), c.depth_db, 0.6) << "sensitivity " << c.sensitivity;
    }
}

TEST(FmOutput, ACarriersPeaksFallTwoStepsShortOfItsOperatorValueDownToSilence)
{
    struct {
        int total_level;
        double highest, lowest;
    } cases[] = {
        {0x00, 4083, -4083}, {0x18, 509, -510}, {0x30, 62, -63}, {0x48, 6, -7}, {0x58, 0, -1}, {0x5C, 0, 0},
    };
    for (const auto& c : cases) {
        ChipUnderTest chip(ChipType::ym2608);
        OperatorSetting op = carrier;
        op.total_level = c.total_level;
        chip.set_voice(0, single_operator_voice(3, op));
        chip.set_frequency(0, 1040, 4);
        chip.key(0, 0xF);
        std::vector<double> x = chip.render_left(0.1);
        EXPECT_EQ(*std::max_element(x.begin(), x.end()), c.highest) << "total level " << c.total_level;
        EXPECT_EQ(*std::min_element(x.begin(), x.end()), c.lowest) << "total level " << c.total_level;
    }
}

// As measured: a struck operator is silent in the sample of its key-on and sounds from the next,
// so operator 1's feedback starts from silence and its first sounding sample is the plain sine's.
TEST(FmKeyOn, AStruckOperatorSoundsFromTheSampleAfterItsKeyOn)
{
    auto first_samples = [](int feedback, int total_level) {
        ChipUnderTest chip(ChipType::ym2608);
        OperatorSetting op = carrier;
        op.total_level = total_level;
        Voice voice = single_operator_voice(0, op);
        voice.feedback = feedback;
        chip.set_voice(0, voice);
        chip.set_frequency(0, 1040, 4);
        chip.render(0.01);
        chip.key(0, 0x1);
        chip.skip_output_delay();
        std::vector<double> x = chip.render_left(0.001);
        return std::vector<double>(x.begin(), x.begin() + 3);
    };
    struct {
        int feedback, total_level;
    } cases[] = {{0, 0x00}, {7, 0x00}, {6, 0x08}, {5, 0x14}};
    for (const auto& c : cases) {
        std::vector<double> plain = first_samples(0, c.total_level);
        std::vector<double> x = first_samples(c.feedback, c.total_level);
        EXPECT_EQ(x[0], 0) << "feedback " << c.feedback << ", total level " << c.total_level;
        EXPECT_NE(x[1], 0) << "feedback " << c.feedback << ", total level " << c.total_level;
        EXPECT_EQ(x[1], plain[1]) << "feedback " << c.feedback << ", total level " << c.total_level;
        if (c.feedback != 0) {
            EXPECT_NE(x[2], plain[2]) << "feedback " << c.feedback << " shapes the samples after";
        }
    }
}

TEST(FmLfo, RunsAtTheMeasuredFrequencyOfEachRate)
{
    // Samples per LFO step, 128 steps a cycle, at the chip's rate (clock / 144).
    const int step_samples[8] = {108, 77, 71, 67, 62, 44, 8, 5};
    for (int rate = 0; rate < 8; ++rate) {
        ChipUnderTest chip(ChipType::ym2608);
        OperatorSetting op = carrier;
        op.am = true;
        Voice voice = single_operator_voice(3, op);
        voice.pan_and_sensitivity = 0xC0 | 3 << 4;
        chip.set_voice(0, voice);
        chip.set_frequency(0, 1040, 7);  // about 3.5 kHz, so the tremolo's envelope is fine-grained
        chip.write(0, 0x22, 0x08 | rate);
        chip.key(0, 0xF);
        chip.skip_output_delay();
        std::vector<double> x = chip.render_left(1.0);
        // The tremolo's envelope: the peak of every 32 samples.
        constexpr size_t window = 32;
        std::vector<double> envelope;
        for (size_t at = 0; at + window <= x.size(); at += window) {
            double peak = 0;
            for (size_t i = at; i < at + window; ++i)
                peak = std::max(peak, std::abs(x[i]));
            envelope.push_back(peak);
        }
        double expected = chip.sample_rate() / (128.0 * step_samples[rate]);
        double measured = measured_frequency(envelope, chip.sample_rate() / window);
        EXPECT_NEAR(measured / expected, 1.0, 0.003) << "rate " << rate << ": " << measured << " Hz";
    }
}

}  // namespace
}  // namespace opn::testing
