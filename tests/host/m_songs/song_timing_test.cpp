// Time: the song runs on timer B as the chip counts it (both tempo forms, a load taking effect
// at the next reload, exact over hours), repeats and the loop, and how songs end.
#include <gtest/gtest.h>

#include "tests/host/m_songs/recorded_song.h"
#include "tests/host/m_songs/song_builder.h"

namespace {

using song_test::SongBuilder;

constexpr uint64_t clocks_per_count = 16 * 144;  // a timer-B count on the YM2608
constexpr uint64_t key_on = 0x28;

uint64_t period(int timer_b)
{
    return (256 - static_cast<uint64_t>(timer_b)) * clocks_per_count;
}

std::vector<uint64_t> key_on_times(const song_test::Recording& recording, uint8_t channel = 0)
{
    std::vector<uint64_t> times;
    for (const song_test::Write& write : recording.to(0, key_on))
        if ((write.data & 0x07) == channel && (write.data & 0xF0))
            times.push_back(write.time);
    return times;
}

TEST(SongTiming, TempoFormsAndTheirTimerBValues)
{
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> tempo;
        int timer_b;
    };
    // clang-format off
    const Case cases[] = {
        {"T 220", {0xFC, 220}, 220},
        {"t 120: 256 - 4396 / 120", {0xFC, 0xFF, 120}, 220},
        {"t 200 rounds the quotient up", {0xFC, 0xFF, 200}, 234},
        {"t below 18 is 18", {0xFC, 0xFF, 5}, 12},
        {"T+10 from 200", {0xFC, 0xFE, 10}, 210},
        {"T-128 from 200", {0xFC, 0xFE, 0x80}, 72},
        {"t+2 from the tempo of T 200 (78)", {0xFC, 0xFD, 2}, 202},
        {"t+0 keeps the tempo 17 of T 1: below 18, timer B 0", {0xFC, 1, 0xFC, 0xFD, 0}, 0},
        {"t-1 from the tempo 17 of T 1 is held at 18", {0xFC, 1, 0xFC, 0xFD, 0xFF}, 12},
    };
    // clang-format on
    for (const Case& c : cases) {
        SongBuilder song;
        song.part(m_songs::part_a).bytes(c.tempo).note(0x39, 4).note(0x39, 4);
        song_test::Recording recording = song_test::record(song.build(), 1.0);
        std::vector<song_test::Write> timer = recording.to(0, 0x26);
        ASSERT_EQ(timer.size(), c.timer_b == 200 ? 1u : 2u) << c.what;
        EXPECT_EQ(timer.back().data, c.timer_b) << c.what;
        // The first tick comes after the starting period; the load counts from the reload after
        // the one that brought that tick, so the second tick has the old length too.
        std::vector<uint64_t> times = key_on_times(recording);
        ASSERT_EQ(times.size(), 2u) << c.what;
        EXPECT_EQ(times[0], period(200)) << c.what;
        EXPECT_EQ(times[1], 2 * period(200) + 3 * period(c.timer_b)) << c.what;
    }
}

TEST(SongTiming, TicksStayExactOverHours)
{
    SongBuilder song;
    song.part(m_songs::part_a).bytes({0xFC, 0}).loop_point().note(0x39, 255);
    song_test::Recording recording = song_test::record(song.build(), 3 * 3600.0);
    std::vector<uint64_t> times = key_on_times(recording);
    ASSERT_GT(times.size(), 500u);
    for (size_t note = 1; note < times.size(); ++note)
        ASSERT_EQ(times[note], 2 * period(200) + (255 * note - 1) * period(0)) << note;
    EXPECT_GT(recording.seconds(times.back()), 3 * 3600.0 - 20);
}

TEST(SongTiming, RepeatsAndTheirExit)
{
    struct Case {
        const char* what;
        void (*write)(song_test::PartWriter&);
        std::vector<uint8_t> notes;  // the F-number low bytes keyed, in order
    };
    // c 6Ah, d B6h, e 0Bh, f 39h.
    // clang-format off
    const Case cases[] = {
        {"[c]3 d",
         [](song_test::PartWriter& a) { a.repeat_start().note(0x30, 4).repeat_end(3).note(0x32, 4); },
         {0x6A, 0x6A, 0x6A, 0xB6}},
        {"[c : d]2 e",
         [](song_test::PartWriter& a) {
             a.repeat_start().note(0x30, 4).repeat_exit().note(0x32, 4).repeat_end(2).note(0x34, 4);
         },
         {0x6A, 0xB6, 0x6A, 0x0B}},
        {"[[c]2 d]2",
         [](song_test::PartWriter& a) {
             a.repeat_start().repeat_start().note(0x30, 4).repeat_end(2).note(0x32, 4).repeat_end(2);
         },
         {0x6A, 0x6A, 0xB6, 0x6A, 0x6A, 0xB6}},
        {"c L d e: the loop goes back to d",
         [](song_test::PartWriter& a) { a.note(0x30, 4).loop_point().note(0x32, 4).note(0x34, 4); },
         {0x6A, 0xB6, 0x0B, 0xB6, 0x0B}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SongBuilder song;
        c.write(song.part(m_songs::part_a));
        song_test::Recording recording = song_test::record(song.build(), 0.6);
        std::vector<uint8_t> keyed;
        uint8_t last = 0;
        for (const song_test::Write& write : recording.writes) {
            if (write.port == 0 && write.address == 0xA0)
                last = write.data;
            if (write.port == 0 && write.address == key_on && (write.data & 0xF0))
                keyed.push_back(last);
        }
        keyed.resize(std::min(keyed.size(), c.notes.size()));
        EXPECT_EQ(keyed, c.notes) << c.what;
    }
}

TEST(SongTiming, PassesLoopAndEnd)
{
    // Without a loop point the song ends, its notes ring out 1.5 s, and it is over.
    SongBuilder ending;
    ending.part(m_songs::part_a).note(0x39, 24);
    ending.part(m_songs::part_g).note(0x39, 48);
    song_test::Recording ended = song_test::record(ending.build(), 60.0);
    EXPECT_TRUE(ended.finished);
    EXPECT_EQ(ended.passes, 255);
    // G's note ends on tick 49; 1.5 s later the song is over.
    EXPECT_EQ(ended.end_time, 49 * period(200) + 3 * 7987200 / 2);

    // With a loop it plays on and counts its passes; once, it ends after the first.
    SongBuilder looping;
    looping.part(m_songs::part_a).note(0x39, 24).loop_point().note(0x3B, 24);
    looping.part(m_songs::part_g).note(0x39, 48);
    song_test::Recording forever = song_test::record(looping.build(), 60.0);
    EXPECT_FALSE(forever.finished);
    EXPECT_GT(forever.passes, 20);
    // The loop point is told where each pass after the first begins: the tick G ends and A
    // comes back to its loop (49), then each time A does (every 24 ticks).
    ASSERT_GE(forever.loop_points.size(), 2u);
    EXPECT_EQ(forever.loop_points[0], 49 * period(200));
    EXPECT_EQ(forever.loop_points[1], 73 * period(200));
    song_test::Recording once = song_test::record(looping.build(), 60.0, m_songs::Board::standard, false);
    EXPECT_TRUE(once.finished);
    EXPECT_EQ(once.passes, 1);
    EXPECT_TRUE(once.loop_points.empty());
    EXPECT_LT(once.seconds(once.end_time), 3.0);
}

}  // namespace
