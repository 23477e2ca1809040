// The music driver playing to a sound server: what the server still holds when a song ends is
// heard, not dropped with the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/host/music/sound_server_sandbox.h"

namespace {

using SoundServerTest = SoundServerSandbox;

// How a song is ended: the command after it has played a while.
struct Ending {
    const char* what;
    std::vector<std::string> install_options;
    const char* command;
    int last_peak;  // the largest sample allowed in the last half millisecond heard
};

class SoundServerEndingTest : public SoundServerTest, public ::testing::WithParamInterface<Ending> { };

TEST_P(SoundServerEndingTest, TheSongIsHeardToSilenceBeforeTheStreamCloses)
{
    ASSERT_EQ(run("KIVRA.COM", GetParam().install_options).status, 0);
    ASSERT_EQ(run("KIVRA.COM", {"BATTLE.MOD"}).status, 0);
    pause_milliseconds(1000);
    ASSERT_EQ(run("KIVRA.COM", {GetParam().command}).status, 0);
    ASSERT_TRUE(wait_until_no_stream());
    std::vector<std::int16_t> samples = heard_samples();
    long end = last_sounding_frame(samples);
    ASSERT_GT(end, 700 * frames_per_millisecond) << "the song was not heard";
    // The song was heard before its end, and its end goes down to silence instead of breaking off.
    EXPECT_GT(level_of(samples, end - 700 * frames_per_millisecond, 100 * frames_per_millisecond), playing_level);
    double before = level_of(samples, end - 12 * frames_per_millisecond, 6 * frames_per_millisecond);
    EXPECT_LT(level_of(samples, end - frames_per_millisecond, frames_per_millisecond), before * 0.5);
    EXPECT_LT(peak_of(samples, end - frames_per_millisecond / 2, frames_per_millisecond / 2), GetParam().last_peak);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Endings, SoundServerEndingTest, ::testing::Values(
    Ending{"fade_of_default_length", {}, "/f", 300},
    Ending{"shortest_fade", {"/F1"}, "/f", 300},
    Ending{"stop", {}, "/s", 2000}),
    [](const ::testing::TestParamInfo<Ending>& test_info) { return std::string(test_info.param.what); });
// clang-format on

TEST_F(SoundServerTest, APlayRightAfterAStopPlaysInOneStreamThatClosesOnceSilent)
{
    ASSERT_EQ(run("KIVRA.COM").status, 0);
    ASSERT_EQ(run("KIVRA.COM", {"BATTLE.MOD"}).status, 0);
    pause_milliseconds(500);
    ASSERT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
    ASSERT_EQ(run("KIVRA.COM", {"FOREST.MOD"}).status, 0);
    pause_milliseconds(800);
    // One stream plays the new song (the closing one is gone), then none once it is stopped.
    ProgramResult streams = query_server({"list", "short", "sink-inputs"});
    EXPECT_EQ(std::count(streams.standard_output.begin(), streams.standard_output.end(), '\n'), 1)
        << streams.standard_output;
    ASSERT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
    EXPECT_TRUE(wait_until_no_stream());
    std::vector<std::int16_t> samples = heard_samples();
    EXPECT_GT(
        level_of(samples, last_sounding_frame(samples) - 400 * frames_per_millisecond, 300 * frames_per_millisecond),
        playing_level);
}

class SoundServerChoiceTest : public SoundServerTest, public ::testing::WithParamInterface<const char*> { };

// With no SDL driver named, or with SDL's way to the sound server named, the driver plays to the
// server itself, in its large requests: SDL is never loaded.
TEST_P(SoundServerChoiceTest, TheServerIsPlayedToDirectly)
{
    setenv("SDL_AUDIODRIVER", GetParam(), 1);
    ASSERT_EQ(run("KIVRA.COM").status, 0);
    ASSERT_EQ(run("KIVRA.COM", {"BATTLE.MOD"}).status, 0);
    pause_milliseconds(800);
    ProgramResult streams = query_server({"list", "short", "sink-inputs"});
    EXPECT_EQ(std::count(streams.standard_output.begin(), streams.standard_output.end(), '\n'), 1)
        << streams.standard_output;
    EXPECT_FALSE(maps_library(resident_pid("KIVRA.COM"), "libSDL2"));
    ASSERT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
    EXPECT_TRUE(wait_until_no_stream());
    std::vector<std::int16_t> samples = heard_samples();
    EXPECT_GT(
        level_of(samples, last_sounding_frame(samples) - 500 * frames_per_millisecond, 300 * frames_per_millisecond),
        playing_level);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Choices, SoundServerChoiceTest, ::testing::Values("", "pulseaudio", "PipeWire,alsa"),
                         [](const ::testing::TestParamInfo<const char*>& test_info) {
                             std::string name = *test_info.param == '\0' ? "none_named" : test_info.param;
                             for (char& character : name)
                                 if (!std::isalnum(static_cast<unsigned char>(character)))
                                     character = '_';
                             return name;
                         });
// clang-format on

// Threads of the process.
int thread_count(pid_t pid)
{
    std::error_code error;
    auto tasks = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error);
    return error ? 0 : static_cast<int>(std::distance(tasks, std::filesystem::directory_iterator()));
}

bool alsa_plugin_for_the_server_installed()
{
    std::error_code error;
    for (const auto& folder : std::filesystem::directory_iterator("/usr/lib", error)) {
        if (std::filesystem::exists(folder.path() / "alsa-lib" / "libasound_module_pcm_pulse.so", error))
            return true;
    }
    return false;
}

// SDL's own path (its ALSA driver, to the server through ALSA's plugin for it) is heard, and once
// the song is stopped and heard to its end SDL's driver has gone with its threads: ALSA's looks
// for new devices ten times a second, which a silent driver must not do.
TEST_F(SoundServerTest, SDLsOwnPathLeavesNoThreadBehindOnceSilent)
{
    if (!alsa_plugin_for_the_server_installed())
        GTEST_SKIP()
            << "no ALSA plugin for the sound server here (scripts/install-deps.sh installs libasound2-plugins)";
    std::ofstream(root + "/.asoundrc") << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    ASSERT_EQ(run("KIVRA.COM").status, 0);
    pid_t resident = resident_pid("KIVRA.COM");
    ASSERT_EQ(run("KIVRA.COM", {"BATTLE.MOD"}).status, 0);
    pause_milliseconds(800);
    EXPECT_GT(thread_count(resident), 1);
    ASSERT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
    EXPECT_TRUE(wait_until_no_stream());
    for (int tries = 0; thread_count(resident) != 1 && tries < 500; ++tries)
        pause_milliseconds(20);
    EXPECT_EQ(thread_count(resident), 1);
    std::vector<std::int16_t> samples = heard_samples();
    EXPECT_GT(
        level_of(samples, last_sounding_frame(samples) - 500 * frames_per_millisecond, 300 * frames_per_millisecond),
        playing_level);
}

}  // namespace
