// The command line's time option against the playlist's "time" key, on the records themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/system/machine.h"
#include "player/files/player_state.h"
#include "player/startup/command_line.h"
#include "scratch_files.h"

namespace {

class PlayTimeOption : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_machine(config_from_environment(), nullptr);
        std::memset(&playlist, 0, sizeof playlist);
        std::memset(&play_settings, 0, sizeof play_settings);
        write_bytes(scratch.file("list.mdf"),
                    "[states]\r\ngametitle=G\r\npath=A:\\\r\ndriver=D\r\ntime=2:30\r\n[files]\r\nA.M\r\nB.M\r\n");
        write_bytes(scratch.file("other.mdf"), "[states]\r\n[files]\r\nC.M\r\n");
    }

    // Runs the command line with `arguments`, where "@name" stands for a playlist of the scratch directory.
    void handle(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> texts{"tavrix"};
        for (const std::string& argument : arguments)
            texts.push_back(argument[0] == '@' ? scratch.file(argument.substr(1)) : argument);
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        handle_command_line(static_cast<int>(texts.size()), argv.data());
    }

    ScratchDirectory scratch;
};

struct TimeCase {
    std::vector<std::string> arguments;
    int minutes, seconds, from_command_line;
};

class TimeOptions : public PlayTimeOption, public ::testing::WithParamInterface<TimeCase> { };

TEST_P(TimeOptions, SettleThePlayTime)
{
    handle(GetParam().arguments);
    EXPECT_EQ(play_settings.time_minutes, GetParam().minutes);
    EXPECT_EQ(play_settings.time_seconds, GetParam().seconds);
    EXPECT_EQ(play_settings.time_from_command_line, GetParam().from_command_line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Options, TimeOptions, ::testing::Values(
    TimeCase{{"@list"}, 2, 30, 0},
    TimeCase{{"/T3:20", "@list"}, 3, 20, 1},
    TimeCase{{"@list", "/T3:20"}, 3, 20, 1},
    TimeCase{{"@list", "-t1:05", "/T2:00"}, 2, 0, 1},
    TimeCase{{"-t0:45", "@list"}, 0, 45, 1},
    TimeCase{{"@list", "/t59:59"}, 59, 59, 1}));
// clang-format on

TEST_F(PlayTimeOption, SecondPlaylistGivesTheSongs)
{
    handle({"@list", "@other"});
    ASSERT_EQ(playlist.song_count, 1);
    EXPECT_STREQ(playlist.entries[1].file_name, "C.M");
    EXPECT_EQ(play_settings.time_minutes, 3);
    EXPECT_STREQ(play_settings.game_title, "G");
}

}
