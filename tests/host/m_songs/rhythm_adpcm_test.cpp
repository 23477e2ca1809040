// The rhythm part with its patterns (SSG drums and the rhythm section), the rhythm-section
// commands, and the ADPCM part on a bank in ADPCM memory.
#include <gtest/gtest.h>

#include "host/m_songs/driver_tables.h"
#include "tests/host/m_songs/recorded_song.h"
#include "tests/host/m_songs/song_builder.h"

namespace {

using song_test::SongBuilder;
using song_test::Write;

constexpr uint64_t tick = 56 * 16 * 144;

std::vector<Write> at_time(const song_test::Recording& recording, uint64_t time)
{
    std::vector<Write> writes;
    for (const Write& write : recording.writes)
        if (write.time == time)
            writes.push_back(write);
    return writes;
}

bool wrote(const std::vector<Write>& writes, int port, uint8_t address, uint8_t data)
{
    for (const Write& write : writes)
        if (write.port == port && write.address == address && write.data == data)
            return true;
    return false;
}

TEST(RhythmPart, PatternsStrikeSsgDrumsAndTheRhythmSection)
{
    SongBuilder song;
    song.part(m_songs::part_k).bytes({0x00, 0x01});  // R0 R1
    song.pattern({0x80, 0x81, 12, 0x00, 12});        // bass drum + closed hi-hat, rest
    song.pattern({0x82, 0x00, 12});                  // crash cymbal
    song_test::Recording recording = song_test::record(song.build(), 1.0);
    std::vector<Write> first = at_time(recording, tick);
    EXPECT_TRUE(wrote(first, 0, 0x18, 0xDF));  // bass drum level and pan
    EXPECT_TRUE(wrote(first, 0, 0x10, 0x01));
    EXPECT_TRUE(wrote(first, 0, 0x1B, 0x9C));  // closed hi-hat: the cymbal dumped, then keyed
    EXPECT_TRUE(wrote(first, 0, 0x10, 0x84));
    EXPECT_TRUE(wrote(first, 0, 0x10, 0x08));
    EXPECT_TRUE(wrote(first, 0, 0x0A, 0x10));  // the lowest drum, the bass drum, on SSG channel 3
    std::vector<Write> third = at_time(recording, 25 * tick);
    EXPECT_TRUE(wrote(third, 0, 0x1A, 0xDF));
    EXPECT_TRUE(wrote(third, 0, 0x10, 0x04));
    // The 26K has no rhythm section: only the SSG drum.
    song_test::Recording opn = song_test::record(song.build(), 1.0, m_songs::Board::pc9801_26k);
    for (const Write& write : opn.writes)
        EXPECT_FALSE(write.address >= 0x10 && write.address <= 0x1D && write.time > 0) << int(write.address);
}

TEST(RhythmPart, SsgDrumMasksPartIUntilItsNextNote)
{
    SongBuilder song;
    song.part(m_songs::part_k).bytes({0x00});
    song.pattern({0x80, 0x01, 48});
    song.part(m_songs::part_i).bytes({0xFD, 12}).rest(4).note(0x39, 8);
    song_test::Recording recording = song_test::record(song.build(), 0.5);
    // I's rest does not cut the drum; its note at tick 5 does, and I plays.
    std::vector<Write> volume = recording.to(0, 0x0A);
    ASSERT_GE(volume.size(), 3u);
    EXPECT_EQ(volume[0].time, tick);
    EXPECT_EQ(volume[0].data, 0x10);  // the drum, on the SSG envelope
    EXPECT_EQ(volume[1].time, 5 * tick);
    EXPECT_EQ(volume[1].data, 0);  // the drum stopped
    EXPECT_EQ(volume[2].time, 5 * tick);
    EXPECT_EQ(volume[2].data, 12);  // I's note
}

TEST(RhythmPart, RhythmSectionCommands)
{
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> commands;
        uint8_t address;
        uint8_t data;
    };
    // clang-format off
    const Case cases[] = {
        {"\\b: the bass drum's byte, then its key", {0xEB, 0x01}, 0x18, 0xCF},
        {"\\bs keyed together", {0xEB, 0x03}, 0x10, 0x03},
        {"\\V40", {0xE8, 40}, 0x11, 40},
        {"\\V+20 from 48 holds at 63", {0xE6, 20}, 0x11, 63},
        {"\\vs20", {0xEA, 2 << 5 | 20}, 0x19, 0xC0 | 20},
        {"\\vs-20 holds at 0", {0xE5, 2, 0xEC}, 0x19, 0xC0},
        {"\\lh: the hi-hat to the left", {0xE9, 4 << 5 | 2}, 0x1B, 0x80 | 15},
        {"DR64 lowers \\V", {0xC0, 0xF9, 64, 0xE8, 40}, 0x11, 30},
    };
    // clang-format on
    for (const Case& c : cases) {
        SongBuilder song;
        song.part(m_songs::part_a).bytes(c.commands).note(0x39, 4);
        song_test::Recording recording = song_test::record(song.build(), 0.1);
        std::vector<Write> writes = recording.to(0, c.address);
        ASSERT_FALSE(writes.empty()) << c.what;
        EXPECT_EQ(writes.back().data, c.data) << c.what;
        EXPECT_EQ(writes.back().time, tick) << c.what;
    }
}

// A bank of two samples in memory: 0 at 26h-2Fh, 1 at 30h-3Fh (32-byte units).
m_songs::BankInMemory test_bank()
{
    m_songs::BankInMemory bank;
    bank.samples[0] = {0x26, 0x2F};
    bank.samples[1] = {0x30, 0x3F};
    bank.memory.assign(0x40 * 32, 0x77);
    return bank;
}

TEST(AdpcmPart, PlaysTheBanksSamples)
{
    m_songs::BankInMemory bank = test_bank();
    SongBuilder song;
    song.part(m_songs::part_j).bytes({0xFF, 1, 0xFD, 200, 0xEC, 2}).note(0x40, 8);
    m_songs::SequencerSetup setup;
    setup.bank = bank;
    song_test::Recording recording = song_test::record(song.build(), setup, 0.2);
    EXPECT_EQ(recording.memory_bytes, 0x40u * 32);
    std::vector<Write> note = at_time(recording, tick);
    EXPECT_TRUE(wrote(note, 1, 0x02, 0x30));
    EXPECT_TRUE(wrote(note, 1, 0x04, 0x3F));
    EXPECT_TRUE(wrote(note, 1, 0x00, 0xA0));
    EXPECT_TRUE(wrote(note, 1, 0x01, 0x82));  // left, 8-bit memory
    EXPECT_TRUE(wrote(note, 1, 0x0B, 200));
    // o5 c: the sixth octave's delta-N halved.
    uint16_t delta_n = m_songs::adpcm_delta_n[0] >> 1;
    EXPECT_TRUE(wrote(note, 1, 0x09, static_cast<uint8_t>(delta_n)));
    EXPECT_TRUE(wrote(note, 1, 0x0A, static_cast<uint8_t>(delta_n >> 8)));

    // Without the bank the part keeps time silently; on the 86 board too.
    for (m_songs::Board board : {m_songs::Board::standard, m_songs::Board::pc9801_86}) {
        m_songs::SequencerSetup plain;
        plain.board = board;
        if (board == m_songs::Board::pc9801_86)
            plain.bank = bank;
        song_test::Recording silent = song_test::record(song.build(), plain, 0.2);
        EXPECT_TRUE(silent.to(1, 0x00).size() <= 1u) << int(board);  // only the start's reset
        EXPECT_EQ(silent.memory_bytes, 0u);
    }
}

}  // namespace
