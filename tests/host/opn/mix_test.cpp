// The whole chip: output rate with the prescaler, and the mix of every part at full level.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "tests/host/opn/chip_fixture.h"

namespace opn::testing {
namespace {

struct PrescalerCase {
    ChipType type;
    std::vector<int> writes;
    uint32_t clocks_per_sample;
};

class Prescaler : public ::testing::TestWithParam<PrescalerCase> { };

TEST_P(Prescaler, SetsTheOutputRate)
{
    const PrescalerCase& c = GetParam();
    ChipUnderTest chip(c.type);
    for (int address : c.writes)
        chip.write(0, address, 0);
    EXPECT_EQ(chip.chip().sample_rate(), (SampleRate{chip.clock(), c.clocks_per_sample}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Writes, Prescaler, ::testing::Values(
    PrescalerCase{ChipType::ym2203, {}, 72}, PrescalerCase{ChipType::ym2203, {0x2D}, 72},
    PrescalerCase{ChipType::ym2203, {0x2D, 0x2E}, 36}, PrescalerCase{ChipType::ym2203, {0x2F}, 24},
    PrescalerCase{ChipType::ym2203, {0x2F, 0x2D}, 72}, PrescalerCase{ChipType::ym2608, {}, 144},
    PrescalerCase{ChipType::ym2608, {0x2D, 0x2E}, 72}, PrescalerCase{ChipType::ym2608, {0x2F}, 48}));
// clang-format on

TEST(Mix, SsgPitchFollowsThePrescalerAsTheFmRateDoes)
{
    ChipUnderTest chip(ChipType::ym2203);
    chip.write(0, 0x2F, 0);  // SSG clock 1/1: four times the default's
    chip.write(0, 0x07, 0x3E);
    chip.write(0, 0x00, 0x00);
    chip.write(0, 0x01, 0x04);  // period 1024
    chip.write(0, 0x08, 15);
    double measured = measured_frequency(chip.render_left(0.5), chip.sample_rate());
    EXPECT_NEAR(cents_between(measured, chip.clock() / (8.0 * 1024)), 0, 2);
}

TEST(Mix, EverythingAtFullLevelStaysWithinTheDocumentedBound)
{
    ChipUnderTest chip(ChipType::ym2608);
    Voice loud;
    loud.operators = {carrier, carrier, carrier, carrier};
    for (int channel = 0; channel < 6; ++channel) {
        chip.set_voice(channel, loud);
        chip.set_frequency(channel, 1040, 4);
        chip.key(channel, 0xF);
    }
    chip.write(0, 0x07, 0x3F);  // SSG channels held high
    for (int channel = 0; channel < 3; ++channel)
        chip.write(0, 0x08 + channel, 15);
    chip.render(0.01);  // past the SSG's first edge and its ringing
    auto out = chip.render(0.05);
    double highest = *std::max_element(out.left.begin(), out.left.end());
    double lowest = *std::min_element(out.left.begin(), out.left.end());
    EXPECT_EQ(highest, 32767 + 3 * 8190);
    EXPECT_EQ(lowest, -32767 + 3 * 8190);
}

// A channel's carriers are summed without a limit of their own; the channels' sum is held at
// the DAC word (as measured against the reference).
TEST(Mix, ACarriersSumHasNoLimitButTheChannelsSumIsHeldAtTheDac)
{
    // Channels of four carriers at full level, all in step.
    auto peaks = [](int channels) {
        ChipUnderTest chip(ChipType::ym2608);
        Voice loud;
        loud.operators = {carrier, carrier, carrier, carrier};
        for (int channel = 0; channel < channels; ++channel) {
            chip.set_voice(channel, loud);
            chip.set_frequency(channel, 1040, 4);
        }
        for (int channel = 0; channel < channels; ++channel)
            chip.key(channel, 0xF);
        chip.render(0.01);
        auto out = chip.render(0.05);
        return std::pair{*std::max_element(out.left.begin(), out.left.end()),
                         *std::min_element(out.left.begin(), out.left.end())};
    };
    EXPECT_EQ(peaks(1), (std::pair{16335.0, -16335.0}));
    EXPECT_EQ(peaks(3), (std::pair{32767.0, -32767.0}));
}

TEST(Mix, TheOpnSoundsAtHalfTheOpnasLevel)
{
    double level[2];
    for (ChipType type : {ChipType::ym2203, ChipType::ym2608}) {
        ChipUnderTest chip(type);
        chip.set_voice(0, single_operator_voice(3));
        chip.set_frequency(0, 1040, 4);
        chip.key(0, 0xF);
        level[type == ChipType::ym2608] = rms(chip.render_left(0.05));
    }
    EXPECT_NEAR(decibels(level[0] / level[1]), -6, 0.1);
}

}  // namespace
}  // namespace opn::testing
