// Our .PPC and .FF writers, read back by the companion readers the sequencer uses.
#include <gtest/gtest.h>

#include <vector>

#include "host/demo_music/m_song_companion_writer.h"
#include "host/m_songs/companions/adpcm_bank.h"
#include "host/m_songs/companions/voice_file.h"

TEST(MSongCompanionWriter, BankSamplesFollowEachOtherInWholeUnitsFrom26h)
{
    // 64 samples are 32 bytes, one unit; 65 take two.
    std::vector<std::vector<int16_t>> samples = {std::vector<int16_t>(64, 1000), std::vector<int16_t>(65, -1000), {}};
    samples.push_back(std::vector<int16_t>(200, 0));
    std::vector<uint8_t> bytes = m_song_writer::adpcm_bank_bytes(samples);
    auto bank = m_songs::read_adpcm_bank(bytes);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->samples[0].start_unit, 0x26);
    EXPECT_EQ(bank->samples[0].stop_unit, 0x26);
    EXPECT_EQ(bank->samples[1].start_unit, 0x27);
    EXPECT_EQ(bank->samples[1].stop_unit, 0x28);
    EXPECT_FALSE(bank->samples[2].present());  // an empty sample takes no room
    EXPECT_EQ(bank->samples[3].start_unit, 0x29);
    EXPECT_EQ(bank->samples[3].stop_unit, 0x29 + 3);
    EXPECT_EQ(bank->end_unit, 0x29 + 4);
    EXPECT_EQ(bytes.size(), 0x420u + 7 * 32);
    // The second sample's last unit holds its 65th nibble (the high half of a byte) and the quiet
    // filler after.
    EXPECT_EQ(bank->data[64] & 0x0F, 0);
    EXPECT_EQ(bank->data[65], 0x08);
    EXPECT_EQ(bank->data[95], 0x08);
}

TEST(MSongCompanionWriter, VoiceFileHoldsEachVoiceInTheRecordOfItsNumber)
{
    m_song_writer::Voice first, third;
    first.number = 0;
    third.number = 2;
    for (uint8_t index = 0; index < 25; ++index) {
        first.registers[index] = index;
        third.registers[index] = static_cast<uint8_t>(0x80 + index);
    }
    std::vector<uint8_t> bytes = m_song_writer::voice_file_bytes({{third, "Bell"}, {first, "LongLabel"}});
    auto file = m_songs::read_voice_file(bytes);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->voices.size(), 3u);
    EXPECT_EQ(file->voice(0)->name, "LongLab");
    EXPECT_EQ(file->voice(0)->registers[24], 24);
    EXPECT_EQ(file->voice(1)->name, "");
    EXPECT_EQ(file->voice(1)->registers[0], 0);
    EXPECT_EQ(file->voice(2)->name, "Bell");
    EXPECT_EQ(file->voice(2)->registers[3], 0x83);
}
