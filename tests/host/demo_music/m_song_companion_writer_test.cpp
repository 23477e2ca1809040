// Our .PPC and .FF writers, read back by the companion readers the sequencer uses.
#include <gtest/gtest.h>

#include <vector>

#include "host/demo_music/m_song_companion_writer.h"
#include "host/m_songs/companions/adpcm_bank.h"
#include "host/m_songs/companions/voice_file.h"
#include "host/pcm_sources/p86_bank.h"
#include "host/pcm_sources/pzi_bank.h"

// Writes ADPCM, voice and PCM bank files with the m_song_writer functions and hands the bytes
// straight to the matching readers, so the two sides must agree on the layout. The expected values
// show what the round trip changes: samples padded to whole units, labels cut short, 16-bit
// samples rounded to 8 bits. An empty sample keeps its index but takes no data.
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
    // 200 samples make 100 bytes, rounded up to four 32-byte units, 29h to 2Ch. The stop unit is
    // the sample's last one, while end_unit is the first one after it.
    EXPECT_EQ(bank->samples[3].stop_unit, 0x29 + 3);
    EXPECT_EQ(bank->end_unit, 0x29 + 4);
    EXPECT_EQ(bytes.size(), 0x420u + 7 * 32);
    // The second sample's last unit holds its 65th nibble (the high half of a byte) and the quiet
    // filler after.
    EXPECT_EQ(bank->data[64] & 0x0F, 0);
    // The second sample's units cover bytes 32 to 95. Its filler alternates the nibbles 0 and 8,
    // so a whole filler byte reads 08h up to the end of the unit.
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
    // The voices go in out of order and number 1 is left out: its record must still be there,
    // blank, or voice 2 would move down.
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

TEST(MSongCompanionWriter, PcmBanksReadBackByTheirReaders)
{
    std::vector<int16_t> loud = {32767, -32768, 256, -129, 0};
    auto p86 = pcm_sources::read_p86_bank(m_song_writer::p86_bank_bytes({loud, {}, std::vector<int16_t>(3, 1000)}));
    ASSERT_TRUE(p86);
    EXPECT_EQ(p86->samples[0].start, 0u);
    EXPECT_EQ(p86->samples[0].length, 5u);
    EXPECT_FALSE(p86->samples[1].present());
    EXPECT_EQ(p86->samples[2].start, 5u);
    // Samples are divided by 256 and rounded to the nearest: 1000 gives 4 and -129 gives -1. 32767
    // would round to 128, so it is held at 127.
    EXPECT_EQ(p86->data, (std::vector<int8_t>{127, -128, 1, -1, 0, 4, 4, 4}));
    EXPECT_FALSE(p86->damage.any());

    m_song_writer::PziSample looped{std::vector<int16_t>(10, -32768), 22050, 2, 8};
    auto pzi = pcm_sources::read_pzi_bank(m_song_writer::pzi_bank_bytes({{loud}, looped}));
    ASSERT_TRUE(pzi);
    pcm_sources::PcmVoiceBank voices = pcm_sources::pzi_voices(*pzi);
    EXPECT_EQ(voices.voices[0].frames, (std::vector<int16_t>{127 * 256, -128 * 256, 256, -256, 0}));
    EXPECT_FALSE(voices.voices[0].loops());
    EXPECT_EQ(voices.voices[1].rate, 22050u);
    EXPECT_EQ(voices.voices[1].loop_start, 2u);
    EXPECT_EQ(voices.voices[1].loop_end, 8u);
}
