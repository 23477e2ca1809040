// SSG parts: tone periods through the driver's table, volume through both kinds of software
// envelope, noise and mixer, and the scaled detune.
#include <gtest/gtest.h>

#include <cmath>

#include "host/m_songs/driver_tables.h"
#include "tests/host/m_songs/recorded_song.h"
#include "tests/host/m_songs/song_builder.h"

namespace {

using song_test::SongBuilder;
using song_test::Write;

constexpr uint64_t tick = 56 * 16 * 144;

std::vector<uint8_t> ssg_song(std::initializer_list<uint8_t> commands)
{
    SongBuilder song;
    song.part(m_songs::part_g).bytes(commands);
    return song.build();
}

uint16_t period_at(const song_test::Recording& recording, uint64_t time)
{
    int fine = 0, coarse = 0;
    for (const Write& write : recording.writes) {
        if (write.time > time || write.port != 0)
            continue;
        if (write.address == 0x00)
            fine = write.data;
        if (write.address == 0x01)
            coarse = write.data;
    }
    return static_cast<uint16_t>(coarse << 8 | fine);
}

// The channel's volume after each of the first `ticks` ticks.
std::vector<int> volumes(const song_test::Recording& recording, int ticks)
{
    std::vector<int> levels;
    int level = -1;
    size_t next = 0;
    std::vector<Write> writes = recording.to(0, 0x08);
    for (int at = 1; at <= ticks; ++at) {
        while (next < writes.size() && writes[next].time <= tick * static_cast<uint64_t>(at))
            level = writes[next++].data;
        levels.push_back(level);
    }
    return levels;
}

TEST(SsgPart, NotesThroughThePeriodTable)
{
    struct Case {
        uint8_t note;
        uint16_t period;
    };
    // clang-format off
    const Case cases[] = {
        {0x00, 0x0EE8},            // o1 c: the table itself
        {0x39, 0x08DD / 8 + 1},    // o4 a: the last bit shifted out rounds up
        {0x40, 0x0EE8 / 16 + 1},   // o5 c
        {0x7B, 0x07E6 / 128 + 1},  // o8 b
    };
    // clang-format on
    for (const Case& c : cases) {
        song_test::Recording recording = song_test::record(ssg_song({c.note, 4}), 0.1);
        EXPECT_EQ(period_at(recording, tick), c.period) << int(c.note);
    }
    // 124800 Hz over the period: o4 a is 440 Hz, and the table is equal temperament.
    EXPECT_NEAR(124800.0 / (m_songs::ssg_periods[9] / 8.0), 440.0, 0.5);
    for (int semitone = 1; semitone < 12; ++semitone)
        EXPECT_NEAR(m_songs::ssg_periods[static_cast<size_t>(semitone) - 1] /
                        double(m_songs::ssg_periods[static_cast<size_t>(semitone)]),
                    std::pow(2.0, 1.0 / 12), 0.0015);
}

TEST(SsgPart, SoftwareEnvelopes)
{
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> commands;
        std::vector<int> levels;  // after each of ticks 1 to 12
    };
    // clang-format off
    const Case cases[] = {
        {"none: the volume, cut at key-off", {0xFD, 13, 0x39, 6, 0x0F, 6}, {13, 13, 13, 13, 13, 13, 0, 0, 0, 0, 0, 0}},
        {"E1,-2,2,1: attack 1, depth -2, -1 every 2 ticks, release -1 a tick",
         {0xF0, 1, 0xFE, 2, 1, 0xFD, 13, 0x39, 6, 0x0F, 6},
         {13, 11, 11, 10, 10, 9, 8, 7, 6, 5, 4, 3}},
        {"E2,1,0,0: louder after two ticks, no sustain fall, cut at key-off",
         {0xF0, 2, 1, 0, 0, 0xFD, 10, 0x39, 6, 0x0F, 6},
         {10, 10, 11, 11, 11, 11, 0, 0, 0, 0, 0, 0}},
        // Levels 4, 8, 12 and 15 of 15, scaled as volume * (level + 1) / 16 rounded; at
        // key-off the release takes 14 a tick.
        {"E20,16,0,15,0,0: the second kind rises by 4 a tick to full, then holds",
         {0xCD, 20, 16, 0, 0x0F, 0, 0xFD, 15, 0x39, 6, 0x0F, 6},
         {5, 8, 12, 15, 15, 15, 2, 0, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        song_test::Recording recording = song_test::record(ssg_song(c.commands), 0.3);
        EXPECT_EQ(volumes(recording, 12), c.levels) << c.what;
    }
}

TEST(SsgPart, NoiseMixerAndScaledDetune)
{
    song_test::Recording noise = song_test::record(ssg_song({0xEE, 5, 0xED, 0x38, 0x39, 4}), 0.1);
    ASSERT_FALSE(noise.to(0, 0x06).empty());
    EXPECT_EQ(noise.to(0, 0x06).back().data, 5);
    EXPECT_EQ(noise.to(0, 0x07).back().data, 0xB7);  // channel 1: noise on, tone off
    song_test::Recording both = song_test::record(ssg_song({0xED, 0x3F, 0x39, 4}), 0.1);
    EXPECT_EQ(both.to(0, 0x07).back().data, 0xB6);
    song_test::Recording moved = song_test::record(ssg_song({0xEE, 30, 0xD0, 5, 0x39, 4}), 0.1);
    EXPECT_EQ(moved.to(0, 0x06).back().data, 31);  // w+5 holds at 31

    // D is subtracted from the period; with DX1 it is scaled by the period first.
    song_test::Recording plain = song_test::record(ssg_song({0xFA, 4, 0, 0x09, 4}), 0.1);
    EXPECT_EQ(period_at(plain, tick), 0x08DD - 4);
    song_test::Recording scaled = song_test::record(ssg_song({0xCC, 1, 0xFA, 4, 0, 0x09, 4}), 0.1);
    EXPECT_EQ(period_at(scaled, tick), 0x08DD - ((0x08DD * 4) >> 12) - 1);
}

}  // namespace
