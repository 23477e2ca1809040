// The song status: track number, rest count, clock, mode words, file name and title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "player/screen/status_display.h"
#include "tests/player/screen/screen_fixture.h"

namespace {

using screen_reader::attribute_at;
using screen_reader::text_at;

class SongStatus : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        playlist.song_count = 120;
        for (int song = 1; song <= 120; ++song)
            std::strcpy(playlist.entries[song].file_name, ("SONG" + std::to_string(song) + ".M").c_str());
    }
};

struct TrackCase {
    int song;
    int tens_pending;
    const char* shown;  // six cells from column 32
};

class TrackNumber : public SongStatus, public ::testing::WithParamInterface<TrackCase> { };

TEST_P(TrackNumber, Shown)
{
    // A three-digit number first, so every case also shows that the third place is blanked.
    player_state.current_song = 107;
    show_song_status();
    player_state.current_song = static_cast<int16>(GetParam().song);
    player_state.tens_entry_pending = static_cast<int16>(GetParam().tens_pending);
    show_song_status();
    EXPECT_EQ(text_at(32, 12, 6), GetParam().shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, TrackNumber,
                         ::testing::Values(TrackCase{7, 0, "０７　"}, TrackCase{107, 0, "１０７"},
                                           TrackCase{10, 1, "１－　"}, TrackCase{110, 1, "１１－"},
                                           TrackCase{5, 1, "０５　"}, TrackCase{99, 0, "９９　"}));
// clang-format on

struct RestCase {
    int remaining;
    const char* shown;
};

class RestCount : public SongStatus, public ::testing::WithParamInterface<RestCase> { };

TEST_P(RestCount, ShownPlusOne)
{
    player_state.remaining_count = 119;
    show_song_status();
    player_state.remaining_count = static_cast<int16>(GetParam().remaining);
    show_song_status();
    EXPECT_EQ(text_at(46, 14, 6), GetParam().shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RestCount,
                         ::testing::Values(RestCase{0, "０１　"}, RestCase{98, "９９　"}, RestCase{99, "１００"},
                                           RestCase{119, "１２０"}));
// clang-format on

TEST_F(SongStatus, ClockAndModeWords)
{
    player_state.elapsed_minutes = 2;
    player_state.elapsed_seconds = 57;
    player_state.random_mode = 1;
    player_state.repeat_mode = 1;
    player_state.repeat_all = 1;
    show_song_status();
    EXPECT_EQ(text_at(40, 12, 4), "０２");
    EXPECT_EQ(text_at(46, 12, 4), "５７");
    EXPECT_EQ(text_at(22, 11, 6), "Random");
    EXPECT_EQ(text_at(22, 12, 6), "Repeat");
    EXPECT_EQ(text_at(23, 13, 3), "All");
    EXPECT_EQ(attribute_at(22, 11), 0x41);
    player_state.random_mode = 0;
    player_state.repeat_mode = 0;
    player_state.repeat_all = 0;
    show_song_status();
    EXPECT_EQ(text_at(22, 11, 6), "      ");
    EXPECT_EQ(text_at(22, 12, 6), "      ");
    EXPECT_EQ(text_at(23, 13, 3), "   ");
}

// From 100 minutes on the minute places show the minutes modulo 100.
TEST_F(SongStatus, MinutesFromOneHundredShowTheLastTwoPlaces)
{
    player_state.elapsed_minutes = 123;
    player_state.elapsed_seconds = 4;
    show_song_status();
    EXPECT_EQ(text_at(40, 12, 4), "２３");
    EXPECT_EQ(text_at(46, 12, 4), "０４");
}

TEST_F(SongStatus, TitleLinesAndNoTitle)
{
    std::strcpy(playlist.entries[3].title, "ＴＩＴＬＥ");
    std::strcpy(playlist.entries[3].title_line2, "123456789012345678901");
    player_state.current_song = 3;
    show_song_status();
    EXPECT_EQ(text_at(36, 9, 10), "ＴＩＴＬＥ");
    EXPECT_EQ(text_at(36, 10, 21), "123456789012345678901");
    EXPECT_EQ(text_at(36, 8, 8), "SONG3.M ");

    player_state.current_song = 4;
    show_song_status();
    EXPECT_EQ(text_at(36, 9, 21), "NON_TITLE            ");
    EXPECT_EQ(text_at(36, 10, 21), std::string(21, ' '));
    EXPECT_EQ(text_at(36, 8, 21), "SONG4.M              ");
}

TEST_F(SongStatus, NumberModeShowsTheFileOfSongOne)
{
    playlist.number_mode = 1;
    player_state.current_song = 9;
    show_song_status();
    EXPECT_EQ(text_at(36, 8, 7), "SONG1.M");
}

}
