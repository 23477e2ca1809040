// Reading the driver's argument words: commands, install options and song names apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/music_driver/driver_command.h"

namespace {

struct CommandCase {
    std::vector<std::string> words;
    DriverAction action;
    int fade_length;
    int volume_percent;
    bool loop;
    int interpolation_taps;
    std::string file_name;
    std::string number_text;
};

DriverCommand read_words(std::vector<std::string> words)
{
    words.insert(words.begin(), "KIVRA.COM");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return read_driver_command(static_cast<int>(words.size()), argv.data());
}

class DriverCommandTest : public ::testing::TestWithParam<CommandCase> { };

TEST_P(DriverCommandTest, ReadsTheWords)
{
    const CommandCase& expected = GetParam();
    DriverCommand command = read_words(expected.words);
    EXPECT_EQ(command.action, expected.action);
    EXPECT_EQ(command.settings.fade_length, expected.fade_length);
    EXPECT_EQ(command.settings.volume_percent, expected.volume_percent);
    EXPECT_EQ(command.settings.loop, expected.loop);
    EXPECT_EQ(command.settings.interpolation_taps, expected.interpolation_taps);
    EXPECT_EQ(command.file_name, expected.file_name);
    EXPECT_EQ(command.number_text, expected.number_text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Words, DriverCommandTest, ::testing::Values(
    CommandCase{{}, DriverAction::install, 3, 100, true, 8, "", ""},
    CommandCase{{"/F5", "/v80", "-N"}, DriverAction::install, 5, 80, false, 8, "", ""},
    CommandCase{{"/I1"}, DriverAction::install, 3, 100, true, 1, "", ""},
    CommandCase{{"-i4", "/F0"}, DriverAction::install, 0, 100, true, 4, "", ""},
    CommandCase{{"/I3"}, DriverAction::bad_option, 3, 100, true, 8, "", ""},
    CommandCase{{"/I16"}, DriverAction::bad_option, 3, 100, true, 8, "", ""},
    CommandCase{{"/I0"}, DriverAction::bad_option, 3, 100, true, 8, "", ""},
    CommandCase{{"/f"}, DriverAction::fade, 3, 100, true, 8, "", ""},
    CommandCase{{"/F"}, DriverAction::fade, 3, 100, true, 8, "", ""},
    CommandCase{{"/s"}, DriverAction::stop, 3, 100, true, 8, "", ""},
    CommandCase{{"-R"}, DriverAction::release, 3, 100, true, 8, "", ""},
    CommandCase{{"/?"}, DriverAction::help, 3, 100, true, 8, "", ""},
    CommandCase{{"SONG.MOD"}, DriverAction::play, 3, 100, true, 8, "SONG.MOD", ""},
    CommandCase{{"SUITE.MOD", "12"}, DriverAction::play, 3, 100, true, 8, "SUITE.MOD", "12"},
    CommandCase{{"/music/a song.mod", "2"}, DriverAction::play, 3, 100, true, 8, "/music/a song.mod", "2"},
    CommandCase{{"SONG.MOD", "/f"}, DriverAction::play, 3, 100, true, 8, "SONG.MOD", "/f"},
    CommandCase{{"/F61"}, DriverAction::bad_option, 3, 100, true, 8, "", ""},
    CommandCase{{"/V101"}, DriverAction::bad_option, 3, 100, true, 8, "", ""},
    CommandCase{{"/Fx"}, DriverAction::bad_option, 3, 100, true, 8, "", ""},
    CommandCase{{"/Q"}, DriverAction::bad_option, 3, 100, true, 8, "", ""}));
// clang-format on

TEST(MusicNumberTest, CountsFromOneAndRefusesWhatIsNoNumber)
{
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"07", 7}, {"120", 120}, {"0", 0},
                                                 {"", 0},  {"-1", 0}, {"2a", 0},    {"999999", 0}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(music_number_of(text), number) << text;
}

}  // namespace
