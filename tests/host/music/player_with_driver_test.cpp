// TAVRIX itself, headless on the real clock, playing a demo playlist through the real driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/host/music/driver_sandbox.h"
#include "tests/host/music/sound_server_sandbox.h"
#include "tests/support/built_paths.h"
#include "tests/support/text_helpers.h"

namespace {

namespace fs = std::filesystem;

// Copies the player and the demo's mp.cfg into the sandbox at `root`; D:\DRIVERS and M: as mp.cfg
// and the playlists name them, the player's own directory outside every mapped drive.
std::string install_player_into(const std::string& root, const std::string& drivers, const std::string& music)
{
    std::string player = root + "/tavrix";
    fs::copy_file(built::tavrix, player);
    fs::permissions(player, fs::perms::owner_all);
    fs::copy_file(std::string(built::demo_directory) + "/mp.cfg", root + "/mp.cfg");
    std::string drive_d = root + "/drive-d";
    fs::create_directory(drive_d);
    fs::create_directory_symlink(drivers, drive_d + "/DRIVERS");
    setenv("PC98_DRIVES", ("D=" + drive_d + ";M=" + music).c_str(), 1);
    return player;
}

// The settings of a headless player run on the real clock: its scenario and, when given, its
// event log; forgotten again by forget_player_run_settings.
void use_headless_player_run(const std::string& scenario, const std::string& events = "")
{
    setenv("PC98_FRONT", "headless", 1);
    setenv("PC98_SCENARIO", scenario.c_str(), 1);
    setenv("PC98_CLOCK", "real", 1);
    if (!events.empty())
        setenv("PC98_EVENT_LOG", events.c_str(), 1);
}

void forget_player_run_settings()
{
    for (const char* name :
         {"PC98_FRONT", "PC98_SCENARIO", "PC98_CLOCK", "PC98_EVENT_LOG", "PC98_DRIVES", "PC98_SNAPSHOT_DIR"})
        unsetenv(name);
}

class PlayerWithDriverTest : public DriverSandbox {
protected:
    void TearDown() override
    {
        forget_player_run_settings();
        DriverSandbox::TearDown();
    }

    std::string install_player() { return install_player_into(root, drivers, music); }

    std::vector<std::string> event_lines(const std::string& path)
    {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(PlayerWithDriverTest, NumberModePlaysTheSubsongAndShutdownLeavesNothingResident)
{
    std::string player = install_player();
    fs::copy_file(std::string(built::demo_directory) + "/playlists/NUMBER.MDF", root + "/NUMBER.MDF");
    std::string scenario = root + "/run.scenario";
    std::ofstream(scenario) << "at 2 key Enter\nat 4 key Esc\n";
    std::string events = root + "/events.log";
    use_headless_player_run(scenario, events);

    ProgramResult result = run_host_program(player, {root + "/NUMBER.MDF"}, root, 30);
    EXPECT_EQ(result.status, 0) << result.standard_output;

    std::vector<std::string> lines = event_lines(events);
    bool played = false;
    for (size_t index = 0; index + 1 < lines.size(); ++index) {
        if (lines[index].find("\trun\tM:\\\tD:\\DRIVERS\\TOLMA.COM\tSUITE.MOD\t1") != std::string::npos) {
            played = lines[index + 1].find("\tresult\t0") != std::string::npos;
        }
    }
    EXPECT_TRUE(played) << "no successful start of SUITE.MOD number 1 in the event log";
    double loudest = 0;
    for (long first = 0; first + sound_rate / 10 <= sound_frames_written(sound); first += sound_rate / 10)
        loudest = std::max(loudest, sound_level(sound, first, sound_rate / 10));
    EXPECT_GT(loudest, playing_level);
    EXPECT_EQ(block_count(), 0);
}

// A wrong music path with a driver row other than the first: the start fails with "not found",
// the error box says so instead of a silent "playing", and the next key takes the box away.
TEST_F(PlayerWithDriverTest, MissingSongFileShowsTheErrorBoxUntilTheNextKey)
{
    std::string player = install_player();
    std::ofstream(root + "/WRONG.MDF") << "[states]\r\ngametitle = Wrong\r\npath = M:\\\r\n"
                                          "driver = KIVRA.COM\r\n[files]\r\nNOSUCH.MOD : Missing\r\n";
    std::ofstream(root + "/run.scenario")
        << "at 2 key Enter\nat 4 snapshot box\nat 5 key x\nat 6 snapshot after\nat 7 key Esc\n";
    std::string events = root + "/events.log";
    use_headless_player_run(root + "/run.scenario", events);
    setenv("PC98_SNAPSHOT_DIR", root.c_str(), 1);

    ProgramResult result = run_host_program(player, {root + "/WRONG.MDF"}, root, 30);
    EXPECT_EQ(result.status, 0) << result.standard_output;

    std::vector<std::string> lines = event_lines(events);
    bool not_found = false;
    for (size_t index = 0; index + 1 < lines.size(); ++index)
        if (lines[index].find("\\KIVRA.COM\tNOSUCH.MOD") != std::string::npos)
            not_found = lines[index + 1].find("\tresult\t6") != std::string::npos;
    EXPECT_TRUE(not_found) << "the driver's start of NOSUCH.MOD did not end with 6 (not found):\n"
                           << read_text_file(events);
    std::string box = read_text_file(root + "/box.txt");
    EXPECT_NE(box.find("ＥＲＲＯＲ"), std::string::npos) << box;
    EXPECT_NE(box.find("ファイルが見つかりません"), std::string::npos) << box;
    EXPECT_NE(box.find("００：００"), std::string::npos) << "the clock does not run: " << box;
    std::string after = read_text_file(root + "/after.txt");
    EXPECT_FALSE(after.empty());
    EXPECT_EQ(after.find("ＥＲＲＯＲ"), std::string::npos) << after;
    EXPECT_EQ(after.find("ファイルが見つかりません"), std::string::npos) << after;
    EXPECT_EQ(block_count(), 0);
}

// The reader keeps the blank before a comment in the file name; the driver still gets the name.
TEST_F(PlayerWithDriverTest, AFileNameFollowedByACommentPlays)
{
    std::string player = install_player();
    std::ofstream(root + "/COMMENT.MDF") << "[states]\r\ngametitle = Comments\r\npath = M:\\\r\n"
                                            "driver = KIVRA.COM\r\n[files]\r\nFOREST.MOD ; the forest\r\n";
    std::ofstream(root + "/run.scenario") << "at 2 key Enter\nat 4 key Esc\n";
    std::string events = root + "/events.log";
    use_headless_player_run(root + "/run.scenario", events);

    ProgramResult result = run_host_program(player, {root + "/COMMENT.MDF"}, root, 30);
    EXPECT_EQ(result.status, 0) << result.standard_output;

    std::vector<std::string> lines = event_lines(events);
    bool played = false;
    for (size_t index = 0; index + 1 < lines.size(); ++index)
        if (lines[index].find("\trun\tM:\\\tD:\\DRIVERS\\KIVRA.COM\tFOREST.MOD") != std::string::npos)
            played = lines[index + 1].find("\tresult\t0") != std::string::npos;
    EXPECT_TRUE(played) << "no successful start of FOREST.MOD in the event log:\n" << read_text_file(events);
    double loudest = 0;
    for (long first = 0; first + sound_rate / 10 <= sound_frames_written(sound); first += sound_rate / 10)
        loudest = std::max(loudest, sound_level(sound, first, sound_rate / 10));
    EXPECT_GT(loudest, playing_level);
    EXPECT_EQ(block_count(), 0);
}

// The player as a user runs it on a desktop with a sound server: each song's fade is heard down
// to silence before the next song begins.
class PlayerOnSoundServerTest : public SoundServerSandbox {
protected:
    void TearDown() override
    {
        forget_player_run_settings();
        SoundServerSandbox::TearDown();
    }
};

TEST_F(PlayerOnSoundServerTest, EverySongFadesToSilenceBeforeTheNextBegins)
{
    std::string player = install_player_into(root, drivers, music);
    std::ofstream(root + "/FADES.MDF") << "[states]\r\ngametitle = Fades\r\npath = M:\\\r\ndriver = KIVRA.COM\r\n"
                                          "option = /F3\r\ntime = 0:04\r\nfade_time = 3\r\n[files]\r\n"
                                          "MORNING.MOD : one\r\nFOREST.MOD : two\r\nBATTLE.MOD : three\r\n";
    std::ofstream(root + "/run.scenario") << "at 1 key Enter\nat 10 key Esc\n";
    use_headless_player_run(root + "/run.scenario");

    ProgramResult result = run_host_program(player, {root + "/FADES.MDF"}, root, 40);
    EXPECT_EQ(result.status, 0) << result.standard_output;
    std::vector<std::int16_t> samples = heard_samples();

    // Every stretch of sound that is followed by 50 ms of silence ends by going down to it.
    constexpr long gap_frames = 50 * frames_per_millisecond;
    long frames = static_cast<long>(samples.size() / 2);
    int endings = 0;
    long silent_run = 0;
    for (long frame = 0; frame < frames; ++frame) {
        bool silent = samples[static_cast<size_t>(frame * 2)] == 0 && samples[static_cast<size_t>(frame * 2 + 1)] == 0;
        silent_run = silent ? silent_run + 1 : 0;
        if (silent_run != gap_frames)
            continue;
        long end = frame - gap_frames;  // the last frame with sound
        if (end < 20 * frames_per_millisecond)
            continue;
        ++endings;
        SCOPED_TRACE("sound ending at " + std::to_string(end * 1000 / sound_rate) + " ms");
        EXPECT_LT(peak_of(samples, end - frames_per_millisecond / 2, frames_per_millisecond / 2), 300);
        double before = level_of(samples, end - 12 * frames_per_millisecond, 6 * frames_per_millisecond);
        EXPECT_LT(level_of(samples, end - frames_per_millisecond, frames_per_millisecond), std::max(before * 0.5, 2.0));
    }
    EXPECT_GE(endings, 3) << "three songs should each end in silence";
}

}  // namespace
