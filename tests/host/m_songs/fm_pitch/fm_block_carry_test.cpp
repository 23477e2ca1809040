// A detuned FM note at the edge of its block: the F-number is carried into the next block down
// or up and the song goes on (616 and 617 once stepped back and forth between blocks for ever).
#include <gtest/gtest.h>

#include "host/demo_music/m_song_writer.h"
#include "host/m_songs/sequencer.h"

namespace {

struct Writes : register_logs::LogSink {
    std::vector<std::pair<uint8_t, uint8_t>> frequency;  // A4h and A0h of channel 1, as written
    void write_register(int, int port, uint8_t address, uint8_t data) override
    {
        if (port == 0 && (address == 0xA4 || address == 0xA0))
            frequency.push_back({address, data});
    }
    void write_memory(int, size_t, std::span<const uint8_t>) override { }
};

TEST(FmBlockCarry, EveryDetuneAtABlockEdgeEnds)
{
    // o4 c is F-number 26Ah in block 3. Below 26Ah a block down adds 26Ah; from 4D2h a block up
    // takes it away: 616 and 617 fall between, and stay where the first carry leaves them.
    const struct {
        int detune;
        int block, f_number;
    } cases[] = {{-1, 2, 0x4D3},  {-2, 2, 0x4D2},  {-4, 2, 0x4D0}, {615, 3, 0x4D1},
                 {616, 3, 0x4D2}, {617, 3, 0x4D3}, {700, 4, 700}};
    for (const auto& [detune, expected_block, expected_f_number] : cases) {
        m_song_writer::Song writer;
        writer.embed_voices = false;
        auto& a = writer.parts[m_song_writer::part_a];
        auto word = static_cast<uint16_t>(detune);
        a.command({0xFA, static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)});
        a.note(0x30, 4);
        std::vector<uint8_t> song = m_song_writer::song_bytes(writer);
        auto sequencer = m_songs::Sequencer::create(song, {});
        ASSERT_TRUE(sequencer);
        Writes writes;
        for (int wait = 0; wait < 100 && !sequencer->finished(); ++wait)
            sequencer->run_to_wait(writes);
        ASSERT_GE(writes.frequency.size(), 2u) << detune;
        uint16_t value = static_cast<uint16_t>(writes.frequency[0].second << 8 | writes.frequency[1].second);
        int block = value >> 11, f_number = value & 0x7FF;
        EXPECT_EQ(block, expected_block) << detune;
        EXPECT_EQ(f_number, expected_f_number) << detune;
    }
}

}  // namespace
