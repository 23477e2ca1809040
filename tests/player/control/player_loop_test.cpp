// Whole runs of the player loop on the virtual clock: keys at given times, the driver runs recorded.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "player/control/main_loop.h"
#include "tests/player/control/control_fixture.h"

namespace {

using screen_reader::text_at;

constexpr std::uint8_t key_play = 0x0D;
constexpr std::uint8_t key_power = 0x1B;

class PlayerLoop : public ControlFixture {
protected:
    MachineTime started = 0;

    void SetUp() override
    {
        ControlFixture::SetUp();
        fill_playlist(3);
        started = now();
    }
    void key_at_second(double second, std::uint8_t key)
    {
        front.key_at(started + static_cast<MachineTime>(second * one_second), key);
    }
    std::vector<std::string> lines() const { return driver_calls::argument_lines(); }
    double seconds_between(size_t first, size_t second) const
    {
        return (driver_calls::calls.at(second).at - driver_calls::calls.at(first).at) / 1e6;
    }
};

TEST_F(PlayerLoop, PlaysTheListInOrderThenStopsAndPowerEnds)
{
    key_at_second(3, key_play);
    key_at_second(700, key_power);
    std::vector<std::string> clock_at_fade;
    driver_calls::result = [&](const driver_calls::Call& call) {
        if (call.joined() == "/f")
            clock_at_fade.push_back(text_at(40, 12, 4) + ":" + text_at(46, 12, 4));
        return 0;
    };
    run_player_loop();
    EXPECT_EQ(lines(), (std::vector<std::string>{"SONG1.M", "/f", "SONG2.M", "/f", "SONG3.M", "/f"}));
    EXPECT_EQ(clock_at_fade, (std::vector<std::string>(3, "０２:５７"))) << "the fade at play second 177";
    for (size_t start : {0u, 2u, 4u}) {
        // Half a second of pause, the wait for the next change of second, then 176 counted seconds.
        EXPECT_GT(seconds_between(start, start + 1), 176.5);
        EXPECT_LT(seconds_between(start, start + 1), 178.0);
    }
    for (size_t fade : {1u, 3u})
        EXPECT_NEAR(seconds_between(fade, fade + 1), 171 / (2 * 56.42), 0.05) << "171 edges of fade wait";
    EXPECT_EQ(text_at(61, 12, 4), "STOP");
    EXPECT_EQ(text_at(32, 12, 4), "０１") << "song 1 selected after the end of the list";
    EXPECT_EQ(player_state.song_playing, 0);
}

TEST_F(PlayerLoop, RepeatPlaysTheSameSongAgainAndPowerStopsIt)
{
    key_at_second(3, '2');
    key_at_second(4, '.');
    key_at_second(400, key_power);
    run_player_loop();
    EXPECT_EQ(lines(), (std::vector<std::string>{"SONG2.M", "/f", "SONG2.M", "/f", "SONG2.M", "/s"}));
}

TEST_F(PlayerLoop, RepeatAllGoesRoundTheList)
{
    key_at_second(2, '.');
    key_at_second(3, '.');
    key_at_second(4, key_play);
    key_at_second(800, key_power);
    run_player_loop();
    EXPECT_EQ(lines(), (std::vector<std::string>{"SONG1.M", "/f", "SONG2.M", "/f", "SONG3.M", "/f", "SONG1.M", "/f",
                                                 "SONG2.M", "/s"}));
}

std::vector<std::string> started_songs()
{
    std::vector<std::string> songs;
    for (const std::string& line : driver_calls::argument_lines())
        if (line[0] != '/')
            songs.push_back(line);
    return songs;
}

TEST_F(PlayerLoop, RandomPlaysEachSongOnceThenStops)
{
    key_at_second(3, ',');
    key_at_second(800, key_power);
    run_player_loop();
    const std::vector<std::string> songs = started_songs();
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_EQ(std::set<std::string>(songs.begin(), songs.end()).size(), 3u);
    EXPECT_EQ(lines().back(), "/f") << "stopped after the cycle, no /s at POWER";
    EXPECT_EQ(player_state.random_mode, 0);
}

TEST_F(PlayerLoop, RandomWithRepeatAllStartsANewCycleEachTime)
{
    fill_playlist(4);
    key_at_second(3, ',');
    key_at_second(4, '.');
    key_at_second(8 * 182 + 90, key_power);
    run_player_loop();
    const std::vector<std::string> songs = started_songs();
    ASSERT_GE(songs.size(), 8u);
    for (size_t cycle = 0; cycle < 2; ++cycle) {
        std::set<std::string> distinct(songs.begin() + 4 * cycle, songs.begin() + 4 * cycle + 4);
        EXPECT_EQ(distinct.size(), 4u) << "cycle " << cycle;
    }
    EXPECT_EQ(lines().back(), "/s") << ::testing::PrintToString(lines());
}

TEST_F(PlayerLoop, FailedStartOfTheHelperFamilyShowsTheBoxUntilAKey)
{
    driver_table.uses_helper_program = 1;
    driver_calls::result = [](const driver_calls::Call& call) { return call.joined() == "SONG1.M" ? 6 : 0; };
    key_at_second(3, key_play);
    key_at_second(10, 'x');
    key_at_second(11, '2');
    key_at_second(20, key_power);
    std::string box;
    front.on_wait = [&] {
        if (box.empty() && driver_calls::calls.size() == 1)
            box = text_at(22, 11, 29);
    };
    run_player_loop();
    EXPECT_EQ(box, "     ファイルが見つかりません");
    EXPECT_EQ(lines(), (std::vector<std::string>{"SONG1.M", "SONG2.M", "/s"}));
    EXPECT_GE(seconds_between(0, 1), 8.0) << "the box waited for the key";
}

TEST_F(PlayerLoop, NextAndPrevWhilePlayingStopFirst)
{
    key_at_second(3, key_play);
    key_at_second(10, 0x0C);
    key_at_second(20, 0x08);
    key_at_second(30, key_power);
    run_player_loop();
    EXPECT_EQ(lines(), (std::vector<std::string>{"SONG1.M", "/s", "SONG2.M", "/s", "SONG1.M", "/s"}));
}

TEST_F(PlayerLoop, PrevAndNextWhileStoppedWrapAroundTheList)
{
    key_at_second(3, 0x08);
    key_at_second(4, key_play);
    key_at_second(10, key_power);
    std::string track_after_prev;
    driver_calls::result = [&](const driver_calls::Call&) {
        track_after_prev = text_at(32, 12, 4);
        return 0;
    };
    run_player_loop();
    EXPECT_EQ(lines(), (std::vector<std::string>{"SONG3.M", "/s"})) << "Prev at song 1 selects the last";
    EXPECT_EQ(track_after_prev, "０３");
}

TEST_F(PlayerLoop, APlayTimeNotAboveTheFadeNeverFades)
{
    play_settings.time_minutes = 0;
    play_settings.time_seconds = 3;
    key_at_second(3, key_play);
    key_at_second(400, key_power);
    run_player_loop();
    EXPECT_EQ(lines(), (std::vector<std::string>{"SONG1.M", "/s"}));
}

TEST_F(PlayerLoop, NoFadeTimeFadesAtTheFullPlayTimeAndGoesOnAtOnce)
{
    play_settings.time_minutes = 0;
    play_settings.time_seconds = 30;
    play_settings.fade_time = 0;
    key_at_second(3, key_play);
    key_at_second(50, key_power);
    run_player_loop();
    EXPECT_EQ(lines(), (std::vector<std::string>{"SONG1.M", "/f", "SONG2.M", "/s"}));
    EXPECT_GT(seconds_between(0, 1), 29.5);
    EXPECT_LT(seconds_between(0, 1), 31.0);
    EXPECT_LT(seconds_between(1, 2), 0.01) << "no fade wait";
}

TEST_F(PlayerLoop, EmptyListComesUpAndPowerQuits)
{
    fill_playlist(0);
    key_at_second(3, key_play);
    key_at_second(4, ',');
    key_at_second(5, '1');
    key_at_second(6, key_power);
    run_player_loop();
    EXPECT_TRUE(driver_calls::calls.empty());
    EXPECT_EQ(text_at(32, 14, 4), "００");
}

}
