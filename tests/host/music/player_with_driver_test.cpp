// TAVRIX itself, headless on the real clock, playing a demo playlist through the real driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/host/music/driver_sandbox.h"

namespace {

namespace fs = std::filesystem;

class PlayerWithDriverTest : public DriverSandbox {
protected:
    void TearDown() override
    {
        for (const char* name : {"PC98_FRONT", "PC98_SCENARIO", "PC98_CLOCK", "PC98_EVENT_LOG", "PC98_DRIVES"})
            unsetenv(name);
        DriverSandbox::TearDown();
    }

    std::vector<std::string> event_lines(const std::string& path)
    {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(PlayerWithDriverTest, NumberModePlaysTheSubsongAndShutdownLeavesNothingResident)
{
    std::string player = root + "/tavrix";
    fs::copy_file(TAVRIX_PROGRAM, player);
    fs::permissions(player, fs::perms::owner_all);
    fs::copy_file(DEMO_DIRECTORY "/mp.cfg", root + "/mp.cfg");
    fs::copy_file(DEMO_DIRECTORY "/playlists/NUMBER.MDF", root + "/NUMBER.MDF");
    std::string scenario = root + "/run.scenario";
    std::ofstream(scenario) << "at 2 key Enter\nat 4 key Esc\n";
    std::string events = root + "/events.log";
    setenv("PC98_FRONT", "headless", 1);
    setenv("PC98_SCENARIO", scenario.c_str(), 1);
    setenv("PC98_CLOCK", "real", 1);
    setenv("PC98_EVENT_LOG", events.c_str(), 1);
    // D:\DRIVERS as mp.cfg names it; the player's own directory stays outside every mapped drive.
    std::string drive_d = root + "/drive-d";
    fs::create_directory(drive_d);
    fs::create_directory_symlink(drivers, drive_d + "/DRIVERS");
    setenv("PC98_DRIVES", ("D=" + drive_d + ";M=" + music).c_str(), 1);

    RunResult result = run_host_program(player, {root + "/NUMBER.MDF"}, root, 30);
    EXPECT_EQ(result.exit_code, 0) << result.output;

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

}  // namespace
