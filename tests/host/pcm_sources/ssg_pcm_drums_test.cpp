// The SSG-PCM drums: 16 kHz (or 8 kHz), two levels a byte as the SSG's own volume steps, the
// part's volume as an attenuation, the lowest sound first, two added in the double mode.
#include <gtest/gtest.h>

#include "host/opn/tables.h"
#include "host/pcm_sources/ssg_pcm_drums.h"
#include "tests/host/pcm_sources/bank_builders.h"

namespace {

using namespace pcm_test;
using pcm_sources::SsgPcmDrums;

int32_t dac(int level)
{
    return level == 0 ? 0 : opn::tables().ssg_volume[static_cast<size_t>(2 * level + 1)];
}

std::shared_ptr<pcm_sources::PpsBank> bank(const std::vector<PpsEntry>& entries, const std::vector<uint8_t>& data)
{
    return std::make_shared<pcm_sources::PpsBank>(*pcm_sources::read_pps_bank(pps_bank(entries, data)));
}

std::vector<int32_t> left_side(SsgPcmDrums& drums, size_t frames)
{
    std::vector<int32_t> out(frames * 2);
    drums.render(out.data(), frames);
    std::vector<int32_t> left;
    for (size_t i = 0; i < out.size(); i += 2) {
        EXPECT_EQ(out[i], out[i + 1]);
        left.push_back(out[i]);
    }
    return left;
}

TEST(SsgPcmDrums, LevelsAsTheSsgVolumeStepsAtSixteenKilohertz)
{
    SsgPcmDrums drums(opn::ssg_full_scale);
    drums.set_bank(bank({{0x54, 2, 0, 15}}, {0xF7, 0x10}));
    EXPECT_EQ(double(drums.clock()) / drums.clocks_per_frame(), 16000.0);
    EXPECT_TRUE(drums.hit(0x0001));
    EXPECT_EQ(drums.hit_frames(0x0001), 4u);
    EXPECT_EQ(left_side(drums, 6), (std::vector<int32_t>{dac(15), dac(7), dac(1), 0, 0, 0}));
    EXPECT_FALSE(drums.sounding());
    drums.set_eight_khz(true);
    EXPECT_EQ(double(drums.clock()) / drums.clocks_per_frame(), 8000.0);
}

TEST(SsgPcmDrums, VolumeAttenuatesAndTheChipScales)
{
    SsgPcmDrums drums(opn::ssg_full_scale / 2);  // the YM2203 sounds at half
    drums.set_bank(bank({{0x54, 2, 0, 0}}, {0xF7, 0x31}));
    drums.set_volume(12);
    drums.hit(1);
    EXPECT_EQ(left_side(drums, 4), (std::vector<int32_t>{dac(12) / 2, dac(4) / 2, 0, 0}));
}

TEST(SsgPcmDrums, LowestSoundFirstAndTwoInTheDoubleMode)
{
    std::vector<uint8_t> data = {0xFF, 0xFF, 0x88};
    SsgPcmDrums drums(opn::ssg_full_scale);
    drums.set_bank(bank({{0x54, 2, 0, 0}, {0, 0, 0, 0}, {0x56, 1, 0, 0}}, data));
    EXPECT_FALSE(drums.hit(0x0002));  // no such sound: nothing happens
    EXPECT_TRUE(drums.hit(0x0005));   // sounds 0 and 2: the first plays
    EXPECT_EQ(left_side(drums, 2), (std::vector<int32_t>{dac(15), dac(15)}));
    drums.hit(0x0004);
    EXPECT_EQ(left_side(drums, 3), (std::vector<int32_t>{dac(8), dac(8), 0}));
    drums.set_double(true);
    drums.hit(0x0005);
    EXPECT_EQ(drums.hit_frames(0x0005), 4u);
    // Added, and held at one channel's full scale.
    EXPECT_EQ(left_side(drums, 4), (std::vector<int32_t>{opn::ssg_full_scale, opn::ssg_full_scale, dac(15), dac(15)}));
    drums.set_bank(bank({{0x54, 1, 0, 0}, {0x55, 1, 0, 0}}, {0x44, 0x44}));
    drums.hit(0x0003);
    EXPECT_EQ(left_side(drums, 1), (std::vector<int32_t>{2 * dac(4)}));
}

}  // namespace
