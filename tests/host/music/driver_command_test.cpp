// Reading the driver's argument words: commands, install options and song names apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/music_driver/driver_command.h"

namespace {

struct CommandCase {
    std::vector<std::string> words;
    DriverAction action;
    int fade_seconds;
    int volume_percent;
    bool loop;
    std::string file_name;
    std::string number_text;
};

DriverCommand read_words(std::vector<std::string> words)
{
    words.insert(words.begin(), "KIVRA.COM");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return read_driver_command(static_cast<int>(words.size()), argv.data());
}

class DriverCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(DriverCommandTest, ReadsTheWords)
{
    const CommandCase& expected = GetParam();
    DriverCommand command = read_words(expected.words);
    EXPECT_EQ(command.action, expected.action);
    EXPECT_EQ(command.settings.fade_seconds, expected.fade_seconds);
    EXPECT_EQ(command.settings.volume_percent, expected.volume_percent);
    EXPECT_EQ(command.settings.loop, expected.loop);
    EXPECT_EQ(command.file_name, expected.file_name);
    EXPECT_EQ(command.number_text, expected.number_text);
}

INSTANTIATE_TEST_SUITE_P(Words, DriverCommandTest, ::testing::Values(
    CommandCase{{}, DriverAction::install, 3, 100, true, "", ""},
    CommandCase{{"/F5", "/v80", "-N"}, DriverAction::install, 5, 80, false, "", ""},
    CommandCase{{"/f"}, DriverAction::fade, 3, 100, true, "", ""},
    CommandCase{{"/F"}, DriverAction::fade, 3, 100, true, "", ""},
    CommandCase{{"/s"}, DriverAction::stop, 3, 100, true, "", ""},
    CommandCase{{"-R"}, DriverAction::release, 3, 100, true, "", ""},
    CommandCase{{"/?"}, DriverAction::help, 3, 100, true, "", ""},
    CommandCase{{"SONG.MOD"}, DriverAction::play, 3, 100, true, "SONG.MOD", ""},
    CommandCase{{"SUITE.MOD", "12"}, DriverAction::play, 3, 100, true, "SUITE.MOD", "12"},
    CommandCase{{"/music/a song.mod", "2"}, DriverAction::play, 3, 100, true, "/music/a song.mod", "2"},
    CommandCase{{"SONG.MOD", "/f"}, DriverAction::play, 3, 100, true, "SONG.MOD", "/f"},
    CommandCase{{"/F61"}, DriverAction::bad_option, 3, 100, true, "", ""},
    CommandCase{{"/V101"}, DriverAction::bad_option, 3, 100, true, "", ""},
    CommandCase{{"/Fx"}, DriverAction::bad_option, 3, 100, true, "", ""},
    CommandCase{{"/Q"}, DriverAction::bad_option, 3, 100, true, "", ""}));

TEST(MusicNumberTest, CountsFromOneAndRefusesWhatIsNoNumber)
{
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"07", 7}, {"120", 120}, {"0", 0}, {"", 0},
                                                 {"-1", 0}, {"2a", 0}, {"999999", 0}};
    for (const auto& [text, number] : cases) EXPECT_EQ(music_number_of(text), number) << text;
}

}  // namespace
