// The four PCM bank readers on hand-made bytes: their tables, and every kind of damage (cut
// short, no identity, a sample starting or reaching past the data).
#include <gtest/gtest.h>

#include "host/pcm_sources/p86_bank.h"
#include "host/pcm_sources/pps_bank.h"
#include "host/pcm_sources/pvi_bank.h"
#include "host/pcm_sources/pzi_bank.h"
#include "tests/host/pcm_sources/bank_builders.h"

namespace {

using namespace pcm_test;

TEST(P86Bank, ReadsTheTableFromTheDataStart)
{
    std::vector<uint8_t> data = {1, 2, 3, 0xFF, 0x80, 6};
    auto bank = pcm_sources::read_p86_bank(p86_bank({{0, 3}, {0, 0}, {3, 3}}, data));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->version, 0x11);
    EXPECT_EQ(bank->samples[0].start, 0u);
    EXPECT_EQ(bank->samples[0].length, 3u);
    EXPECT_FALSE(bank->samples[1].present());
    EXPECT_EQ(bank->samples[2].start, 3u);
    ASSERT_EQ(bank->data.size(), 6u);
    EXPECT_EQ(bank->data[3], -1);
    EXPECT_EQ(bank->data[4], -128);
    EXPECT_FALSE(bank->damage.any());
}

TEST(P86Bank, DamagedFiles)
{
    std::vector<uint8_t> whole = p86_bank({{0, 4}}, {1, 2, 3, 4});
    std::vector<uint8_t> short_of_table(whole.begin(), whole.begin() + 0x60F);
    EXPECT_FALSE(pcm_sources::read_p86_bank(short_of_table));
    std::vector<uint8_t> wrong = whole;
    wrong[5] = 'X';
    EXPECT_FALSE(pcm_sources::read_p86_bank(wrong));
    EXPECT_FALSE(pcm_sources::read_p86_bank({}));

    // A sample past the end: one cut where the data ends, one starting beyond it dropped.
    auto bank = pcm_sources::read_p86_bank(p86_bank({{2, 10}, {8, 2}, {0, 4}}, {1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->samples[0].length, 4u);
    EXPECT_FALSE(bank->samples[1].present());
    EXPECT_EQ(bank->samples[2].length, 4u);
    EXPECT_EQ(bank->damage.cut_samples, 1);
    EXPECT_EQ(bank->damage.dropped_samples, 1);
}

TEST(PziBank, ReadsSamplesWithTheirRatesAndLoops)
{
    std::vector<uint8_t> data = {128, 255, 0, 129, 127, 128, 200, 50};
    auto bank = pcm_sources::read_pzi_bank(
        pzi_bank({{0, 4, 1, 3, 8000}, {4, 4, 0xFFFFFFFF, 0xFFFFFFFF, 0}, {2, 2, 0, 9, 22050}}, data));
    ASSERT_TRUE(bank);
    pcm_sources::PcmVoiceBank voices = pcm_sources::pzi_voices(*bank);
    const pcm_sources::PcmVoice& first = voices.voices[0];
    EXPECT_EQ(first.frames, (std::vector<int16_t>{0, 127 * 256, -128 * 256, 256}));
    EXPECT_EQ(first.rate, 8000u);
    EXPECT_EQ(first.loop_start, 1u);
    EXPECT_EQ(first.loop_end, 3u);
    EXPECT_FALSE(voices.voices[1].loops());
    EXPECT_EQ(voices.voices[1].rate, pcm_sources::default_sample_rate);  // no rate of its own
    EXPECT_EQ(voices.voices[2].loop_end, 2u);                            // held at the sample's end
    EXPECT_FALSE(voices.voices[3].present());
}

TEST(PziBank, DamagedFiles)
{
    EXPECT_FALSE(pcm_sources::read_pzi_bank(std::vector<uint8_t>(0x91F, 0)));
    EXPECT_FALSE(pcm_sources::read_pzi_bank(std::vector<uint8_t>(0x920, 0)));  // no identity
    auto bank = pcm_sources::read_pzi_bank(
        pzi_bank({{6, 100, 0, 50, 16000}, {20, 1, 0, 0, 16000}}, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->samples[0].length, 2u);
    EXPECT_FALSE(bank->samples[1].present());
    EXPECT_EQ(bank->damage.cut_samples, 1);
    EXPECT_EQ(bank->damage.dropped_samples, 1);
    // The loop held inside what was kept of the sample.
    EXPECT_EQ(pcm_sources::pzi_voices(*bank).voices[0].loop_end, 2u);
}

TEST(PviBank, ReadsUnitsAndDecodesEachSample)
{
    std::vector<uint8_t> data(4 * 32, 0x77);  // four units of rising nibbles
    auto bank = pcm_sources::read_pvi_bank(pvi_bank(0x49BA * 2, {{0, 1}, {0, 0}, {2, 3}}, data));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->samples[0].stop_unit, 1u);
    EXPECT_FALSE(bank->samples[1].present());
    pcm_sources::PcmVoiceBank voices = pcm_sources::pvi_voices(*bank);
    EXPECT_EQ(voices.voices[0].frames.size(), 2u * 32 * 2);
    EXPECT_EQ(voices.voices[0].rate, 32000u);
    // Nibble 7 climbs from rest: the first step is (15 x 127) / 8.
    EXPECT_EQ(voices.voices[0].frames[0], (15 * 127) >> 3);
    EXPECT_GT(voices.voices[0].frames[5], voices.voices[0].frames[4]);
    // Each sample decodes from rest on its own.
    EXPECT_EQ(voices.voices[2].frames[0], voices.voices[0].frames[0]);

    EXPECT_EQ(voices.voices[0].frames_per_byte, 2);
}

TEST(PviBank, DamagedFiles)
{
    EXPECT_FALSE(pcm_sources::read_pvi_bank(std::vector<uint8_t>(0x20F, 0)));
    std::vector<uint8_t> wrong = pvi_bank(0x49BA, {}, {});
    wrong[3] = '1';
    EXPECT_FALSE(pcm_sources::read_pvi_bank(wrong));
    auto bank = pcm_sources::read_pvi_bank(pvi_bank(0x49BA, {{1, 5}, {3, 3}, {2, 1}}, std::vector<uint8_t>(3 * 32, 0)));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->samples[0].stop_unit, 2u);  // cut at the last unit of the data
    EXPECT_FALSE(bank->samples[1].present());   // starts past it
    EXPECT_FALSE(bank->samples[2].present());   // stops before it starts
    EXPECT_EQ(bank->damage.cut_samples, 1);
    EXPECT_EQ(bank->damage.dropped_samples, 2);
}

TEST(PpsBank, ReadsSoundsAsFileOffsets)
{
    auto bank = pcm_sources::read_pps_bank(
        pps_bank({{0x54, 3, 1, 15}, {0x57, 2, 0, 10}}, {0xF0, 0x12, 0x34, 0x56, 0x78}));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->sounds[0].start, 0x54);
    EXPECT_EQ(bank->sounds[0].length, 3);
    EXPECT_EQ(bank->sounds[0].pitch, 1);
    EXPECT_EQ(bank->sounds[1].volume, 10);
    EXPECT_EQ(bank->file.size(), 0x54u + 5);
    EXPECT_FALSE(bank->damage.any());
}

TEST(PpsBank, DamagedFiles)
{
    EXPECT_FALSE(pcm_sources::read_pps_bank(std::vector<uint8_t>(0x53, 0)));
    auto bank = pcm_sources::read_pps_bank(
        pps_bank({{0x10, 4, 0, 0}, {0x55, 40, 0, 0}, {0x70, 2, 0, 0}}, {1, 2, 3, 4}));
    ASSERT_TRUE(bank);
    EXPECT_FALSE(bank->sounds[0].present());  // inside the table
    EXPECT_EQ(bank->sounds[1].length, 3);     // cut at the file's end
    EXPECT_FALSE(bank->sounds[2].present());  // past the file
    EXPECT_EQ(bank->damage.dropped_samples, 2);
    EXPECT_EQ(bank->damage.cut_samples, 1);
}

}  // namespace
