// Reading compiled songs: the header and when bytes are one, memo strings, voices, and damaged
// songs that must end or play what is valid, never hang.
#include <gtest/gtest.h>

#include "host/m_songs/song_layout.h"
#include "host/m_songs/song_memos.h"
#include "tests/host/m_songs/recorded_song.h"
#include "tests/host/m_songs/song_builder.h"

namespace {

using song_test::SongBuilder;

std::vector<uint8_t> one_note_song()
{
    SongBuilder song;
    song.part(m_songs::part_a).note(0x39, 24);
    return song.build();
}

TEST(SongReading, HeaderDecidesWhatIsASong)
{
    std::vector<uint8_t> song = one_note_song();
    m_songs::LayoutReading reading = m_songs::read_song_layout(song);
    ASSERT_EQ(reading.result, m_songs::LayoutResult::ok);
    EXPECT_EQ(reading.layout.parts[m_songs::part_a], 0x18);
    EXPECT_FALSE(reading.layout.parts[m_songs::part_b]);  // 80h only: empty
    EXPECT_FALSE(reading.layout.voices);

    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        m_songs::LayoutResult result;
    };
    // clang-format off
    const Case cases[] = {
        {"another machine's song", 0, 0x02, m_songs::LayoutResult::damaged},
        {"no format byte of ours", 0, 0x41, m_songs::LayoutResult::not_this_format},
        {"header of another length", 1, 0x20, m_songs::LayoutResult::not_this_format},
        {"a part outside the file", 5, 0x7F, m_songs::LayoutResult::not_this_format},
        {"a part inside the header", 7, 0x02, m_songs::LayoutResult::not_this_format},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<uint8_t> changed = song;
        changed[c.offset] = c.value;
        EXPECT_EQ(m_songs::read_song_layout(changed).result, c.result) << c.what;
    }
    EXPECT_EQ(m_songs::read_song_layout(std::vector<uint8_t>(song.begin(), song.begin() + 20)).result,
              m_songs::LayoutResult::not_this_format);
    const char* text = "IMPM a tracker module";
    EXPECT_EQ(m_songs::read_song_layout(std::span(reinterpret_cast<const uint8_t*>(text), 20)).result,
              m_songs::LayoutResult::not_this_format);
}

TEST(SongReading, SongWithoutNotesIsNotPlayable)
{
    SongBuilder song;
    EXPECT_EQ(m_songs::Sequencer::create(song.build(), {}), nullptr);
}

TEST(SongReading, MemoStringsWithAndWithoutVoices)
{
    song_test::Memos memos{"DRUMS.PPC", "Title", "Composer", "Arranger", {"first memo", "second memo"}};
    for (bool with_voices : {false, true}) {
        SongBuilder song;
        song.part(m_songs::part_a).note(0x39, 24);
        if (with_voices)
            song.voice(0, song_test::plain_voice());
        song.memos(memos);
        std::vector<uint8_t> file = song.build();
        m_songs::LayoutReading reading = m_songs::read_song_layout(file);
        ASSERT_EQ(reading.result, m_songs::LayoutResult::ok);
        m_songs::SongMemos read = m_songs::read_song_memos(m_songs::SongBytes(file), reading.layout);
        ASSERT_TRUE(read.found) << with_voices;
        EXPECT_EQ(read.pcm_file, "DRUMS.PPC");
        EXPECT_EQ(read.title, "Title");
        EXPECT_EQ(read.composer, "Composer");
        EXPECT_EQ(read.arranger, "Arranger");
        EXPECT_EQ(read.memos, memos.memos);
    }
    std::vector<uint8_t> plain = one_note_song();
    m_songs::LayoutReading reading = m_songs::read_song_layout(plain);
    EXPECT_FALSE(m_songs::read_song_memos(m_songs::SongBytes(plain), reading.layout).found);
}

TEST(SongReading, VoicesAreFoundByNumberAndAMissingOneIsSilent)
{
    SongBuilder song;
    song.part(m_songs::part_a).bytes({0xFF, 5}).note(0x39, 24).bytes({0xFF, 9}).note(0x39, 24);
    m_songs::VoiceRecord five = song_test::plain_voice(0x11);
    five[24] = 0x3C;  // FB 7, ALG 4
    song.voice(5, five);
    std::vector<uint8_t> file = song.build();
    song_test::Recording recording = song_test::record(file, 1.0);
    std::vector<song_test::Write> algorithm = recording.to(0, 0xB0);
    ASSERT_EQ(algorithm.size(), 2u);
    EXPECT_EQ(algorithm[0].data, 0x3C);
    EXPECT_EQ(algorithm[1].data, 0x00);  // voice 9 is nowhere: zeros, AR 0
    std::vector<song_test::Write> attack = recording.to(0, 0x50);
    ASSERT_EQ(attack.size(), 2u);
    EXPECT_EQ(attack[0].data, 0x1F);
    EXPECT_EQ(attack[1].data, 0x00);
}

// Damaged songs end or play what is valid, within a bounded time.
TEST(SongReading, DamagedSongsPlayWhatIsValid)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> song;
    };
    std::vector<Case> cases;
    {
        SongBuilder song;
        song.part(m_songs::part_a).loop_point();  // a loop without notes
        song.part(m_songs::part_b).note(0x39, 24);
        cases.push_back({"loop that takes no time", song.build()});
    }
    {
        SongBuilder song;
        song.part(m_songs::part_a).repeat_start().bytes({0xFD, 100}).repeat_end(0);  // endless, no notes
        song.part(m_songs::part_g).note(0x39, 24);
        cases.push_back({"endless repeat without notes", song.build()});
    }
    {
        SongBuilder song;
        song_test::PartWriter& a = song.part(m_songs::part_a);
        for (int depth = 0; depth < 8; ++depth)
            a.repeat_start();
        a.note(0x39, 1);
        for (int depth = 0; depth < 8; ++depth)
            a.repeat_end(255);
        cases.push_back({"huge counts", song.build()});
    }
    {
        SongBuilder song;
        song.part(m_songs::part_a).bytes({0xF9, 0xFF, 0x7F}).note(0x39, 4).bytes({0xF8, 2, 0, 0xF0, 0x7F});
        cases.push_back({"repeat pointers outside the song", song.build()});
    }
    {
        SongBuilder song;
        song.part(m_songs::part_a).note(0x39, 4).bytes({0x90}).note(0x39, 4);  // no such command
        song.part(m_songs::part_k).bytes({0x05, 0x00});                        // a pattern that is not there
        cases.push_back({"unknown command, missing pattern", song.build()});
    }
    {
        // Two extra parts of channel 3 that start each other again with C6h, one of them in a
        // loop that takes no time.
        SongBuilder song;
        song.part(m_songs::part_a).note(0x39, 24);
        song.extra_part(0).loop_point().bytes({0xC6, 0, 0, 0, 0, 0, 0});
        song.extra_part(1).loop_point().bytes({0xC6, 0, 0, 0, 0, 0, 0}).rest(1);
        std::vector<uint8_t> bytes = song.build();
        auto word = [&](size_t address) { return static_cast<size_t>(bytes[address + 1] | bytes[address + 2] << 8); };
        auto copy_word = [&](size_t to, size_t from) {  // addresses are file offsets less one
            bytes[to + 1] = bytes[from + 1];
            bytes[to + 2] = bytes[from + 2];
        };
        size_t starts = word(0) + 1;              // part A begins with the C6h that starts the extra parts
        copy_word(word(starts) + 4, starts + 2);  // the first starts the second
        copy_word(word(starts + 2) + 2, starts);  // the second starts the first
        cases.push_back({"extra parts that start each other", bytes});
    }
    for (Case& c : cases) {
        song_test::Recording recording = song_test::record(c.song, 30.0);
        EXPECT_FALSE(recording.writes.empty()) << c.what;
        EXPECT_LE(recording.seconds(recording.end_time), 31.0) << c.what;
    }
}

}  // namespace
