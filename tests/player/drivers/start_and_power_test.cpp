// The real tavrix brought up through the doubles and taken down by POWER: what it ran, and what it left.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/process/residency.h"
#include "player_setup.h"

namespace {

using Lines = std::vector<std::string>;

class StartAndPower : public testing::Test {
protected:
    PlayerSandbox sandbox;
    Installation installation;

    ProgramResult play_then_power(const std::string& playlist)
    {
        install_doubles(sandbox, installation);
        std::filesystem::path playlist_path = sandbox.write_playlist(playlist);
        std::filesystem::path scenario = sandbox.root / "play.scenario";
        // PLAY (the up key), then POWER a few seconds into the song.
        sandbox.write_file(scenario, "at 3 key Up\nat 6 key Esc\n");
        sandbox.scenario = scenario.string();
        return sandbox.run_player({playlist_path.filename().string()});
    }

    void expect_nothing_left() const
    {
        EXPECT_TRUE(list_resident_blocks(sandbox.residency.string()).empty()) << "a block is still registered";
        EXPECT_TRUE(sandbox.live_processes().empty()) << "a started program is still running";
    }
};

TEST_F(StartAndPower, RunsEveryProgramInOrderAndReleasesThem)
{
    ProgramResult run = play_then_power(playlist_text("KIVRA.COM", music_dir, "/M /L"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.standard_error;

    Lines expected{"KIVRA.COM /M /L", "MOUSE.COM", "KIVRA.COM SONG1.M", "KIVRA.COM /s", "MOUSE.COM /r", "KIVRA.COM"};
    EXPECT_EQ(call_lines(sandbox), expected);
    std::string music = host_directory(sandbox, music_dir);
    for (const RecordedCall& call : sandbox.recorded_calls())
        EXPECT_EQ(call.directory, music) << call.program << " ran outside the music directory";
    expect_nothing_left();
}

TEST_F(StartAndPower, PreparesAndGivesBackTheScreenAndConsole)
{
    ProgramResult run = play_then_power(playlist_text("KIVRA.COM", music_dir));
    ASSERT_EQ(run.status, 0) << run.standard_error;
    Lines screen = events_of(sandbox, {"display", "crt", "full-screen", "mouse", "run"});

    // Start-up: blank while the programs run, then full screen, cleared, shifted, shown, mouse set up.
    Lines start_up{"display off",     "run",        "run",     "full-screen on",      "crt fill E120",
                   "crt origin 0C80", "display on", "mouse 0", "mouse 7 cx=0 dx=639", "mouse 8 cx=0 dx=399",
                   "mouse 1"};
    ASSERT_GE(screen.size(), start_up.size());
    for (std::size_t index = 0; index < start_up.size(); ++index)
        EXPECT_EQ(screen[index].substr(0, start_up[index].size()), start_up[index]) << "start-up event " << index;

    // Shutdown: after the last release the text screen is cleared, unshifted, the console given back.
    std::size_t last_run = 0;
    for (std::size_t index = 0; index < screen.size(); ++index)
        if (screen[index].rfind("run", 0) == 0)
            last_run = index;
    Lines tail(screen.begin() + static_cast<long>(last_run) + 1, screen.end());
    Lines expected_tail{"crt fill E120", "crt origin 0000", "full-screen off", "display on"};
    EXPECT_EQ(tail, expected_tail);
    EXPECT_NE(std::find(screen.begin(), screen.end(), "mouse 2"), screen.end()) << "the mouse cursor was not hidden";
}

// The events from POWER to the end, with each run shown by its program and arguments only.
Lines shutdown_events(const PlayerSandbox& sandbox)
{
    Lines events = sandbox.events();
    auto power = std::find(events.begin(), events.end(), "input\tkey Esc");
    Lines steps;
    for (auto event = power; event != events.end(); ++event) {
        std::string line = *event;
        std::replace(line.begin(), line.end(), '\t', ' ');
        if (line.rfind("run ", 0) == 0)
            line = "run " + line.substr(line.find(' ', 4) + 1);  // drop the DOS directory
        if (line.rfind("result ", 0) != 0)
            steps.push_back(line);
    }
    return steps;
}

TEST_F(StartAndPower, ShutdownStepsComeInTheirOrder)
{
    install_doubles(sandbox, installation);
    ProgramResult run = run_to_power(sandbox, playlist_text("SOLANV3.EXE", music_dir));
    ASSERT_EQ(run.status, 0) << run.standard_error;
    Lines expected{"input key Esc",
                   "display on",
                   "console \\e[1;H",
                   "mouse 2",
                   "run A:\\DOS\\MOUSE.COM /r",
                   "run A:\\SOLAN\\SOLANV3.EXE /r",
                   "run A:\\SOLAN\\razeva3ru.exe",
                   "crt fill E120",
                   "crt origin 0000",
                   "console \\e[>5l\\e[>1l",
                   "full-screen off",
                   "console \\e[2J",
                   "display on",
                   "end 0"};
    EXPECT_EQ(shutdown_events(sandbox), expected);
}

TEST_F(StartAndPower, ConsoleSequencesGoThroughTheConsoleInOrder)
{
    ProgramResult run = play_then_power(playlist_text("KIVRA.COM", music_dir));
    ASSERT_EQ(run.status, 0) << run.standard_error;
    std::string console;
    for (const std::string& event : events_of(sandbox, {"console"}))
        console += event.substr(std::string("console ").size());
    // The log shows the escape character as "\e".
    std::size_t full_screen = console.find("\\e[>5h\\e[>1h");
    std::size_t home = console.find("\\e[1;H", full_screen);
    std::size_t ordinary = console.rfind("\\e[>5l\\e[>1l\\e[2J");
    ASSERT_NE(full_screen, std::string::npos) << console;
    ASSERT_NE(ordinary, std::string::npos) << console;
    EXPECT_LT(full_screen, ordinary);
    EXPECT_NE(home, std::string::npos);
    // Nothing of the sequences went through the standard output stream.
    EXPECT_EQ(run.standard_output.find("\x1b["), std::string::npos);
}

TEST_F(StartAndPower, DefaultFamilyStartsAndReleasesTheCompanion)
{
    ProgramResult run = play_then_power(playlist_text("SOLANV3.EXE", music_dir));
    ASSERT_EQ(run.status, 0) << run.standard_error;
    Lines expected{"razeva3ru.exe",  "SOLANV3.EXE",  "MOUSE.COM",      "SOLANV3.EXE SONG1.M",
                   "SOLANV3.EXE /s", "MOUSE.COM /r", "SOLANV3.EXE /r", "razeva3ru.exe"};
    EXPECT_EQ(call_lines(sandbox), expected);
    std::vector<RecordedCall> calls = sandbox.recorded_calls();
    ASSERT_EQ(calls.size(), expected.size());
    // The companion is started before the music directory is entered and released after leaving it.
    EXPECT_EQ(calls.front().directory, sandbox.root.string());
    EXPECT_EQ(calls.back().directory, sandbox.root.string());
    expect_nothing_left();
}

TEST_F(StartAndPower, LowerCaseDriveLetterSelectsTheSameDrive)
{
    installation.with_mouse = false;
    ProgramResult run = play_then_power(playlist_text("KIVRA.COM", "b:\\music"));
    EXPECT_EQ(run.status, 0) << run.standard_error;
    std::vector<RecordedCall> calls = sandbox.recorded_calls();
    ASSERT_EQ(calls.size(), 4u);  // install, play, stop, release
    for (const RecordedCall& call : calls)
        EXPECT_EQ(call.directory, host_directory(sandbox, music_dir));
}

TEST_F(StartAndPower, ShutdownGoesOnWhenAReleaseFails)
{
    sandbox.rules = "SOLANV3.EXE release crash\nMOUSE.COM release exit 7";
    ProgramResult run = play_then_power(playlist_text("SOLANV3.EXE", music_dir));
    EXPECT_EQ(run.status, 0) << run.standard_error;
    Lines calls = call_lines(sandbox);
    ASSERT_GE(calls.size(), 3u);
    Lines last_three(calls.end() - 3, calls.end());
    EXPECT_EQ(last_three, (Lines{"MOUSE.COM /r", "SOLANV3.EXE /r", "razeva3ru.exe"}));
    // The crashed release left its driver behind and shutdown went on; the power-off at the
    // machine's end ended it, so nothing is left.
    EXPECT_TRUE(list_resident_blocks(sandbox.residency.string()).empty());
    EXPECT_TRUE(sandbox.live_processes().empty());
    Lines tail = events_of(sandbox, {"crt", "full-screen", "display"});
    ASSERT_GE(tail.size(), 4u);
    EXPECT_EQ(Lines(tail.end() - 4, tail.end()),
              (Lines{"crt fill E120", "crt origin 0000", "full-screen off", "display on"}));
}

TEST_F(StartAndPower, AStartDirectoryTooDeepForDosIsStillTheOneRestored)
{
    // C: holds the start directory and the music; the start directory's DOS name, 74 bytes, is
    // longer than DOS keeps, so the machine gives it a drive of its own.
    std::filesystem::path deep = sandbox.root;
    for (int level = 0; level < 8; ++level)
        deep /= "DEEPDIR" + std::to_string(level);
    std::filesystem::create_directories(deep);
    install_doubles(sandbox, installation);
    sandbox.environment.push_back("PC98_DRIVES=A=" + sandbox.drive_a.string() + ";B=" + sandbox.drive_b.string() +
                                  ";C=" + sandbox.root.string());
    std::filesystem::path playlist = sandbox.write_playlist(playlist_text("SOLANV3.EXE", "C:\\B\\MUSIC"));
    std::filesystem::path scenario = sandbox.root / "play.scenario";
    sandbox.write_file(scenario, "at 3 key Up\nat 6 key Esc\n");
    sandbox.scenario = scenario.string();
    ProgramCall call = sandbox.player_call({playlist.string()});
    call.working_directory = deep.string();
    ProgramResult run = run_built_program(call);
    ASSERT_EQ(run.status, 0) << run.standard_error;
    // The companion is released after the way back: in the directory the player started in.
    std::vector<RecordedCall> calls = sandbox.recorded_calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().program, "razeva3ru.exe");
    EXPECT_EQ(calls.back().directory, deep.string());
    expect_nothing_left();
}

TEST_F(StartAndPower, CompanionThatCannotBeStartedIsNoFailure)
{
    installation.companion_installed = false;
    ProgramResult run = play_then_power(playlist_text("SOLANV3.EXE", music_dir));
    EXPECT_EQ(run.status, 0) << run.standard_error;
    Lines expected{"SOLANV3.EXE",    "MOUSE.COM",    "SOLANV3.EXE SONG1.M",
                   "SOLANV3.EXE /s", "MOUSE.COM /r", "SOLANV3.EXE /r"};
    EXPECT_EQ(call_lines(sandbox), expected);
    expect_nothing_left();
}

struct MouseCase {
    const char* what;
    bool configured;
    bool installed;
};

void PrintTo(const MouseCase& mouse, std::ostream* stream)
{
    *stream << mouse.what;
}

class WithoutMouse : public StartAndPower, public testing::WithParamInterface<MouseCase> { };

TEST_P(WithoutMouse, MakesNoMouseCallAtAll)
{
    installation.with_mouse = GetParam().configured;
    install_doubles(sandbox, installation);
    if (!GetParam().installed)
        std::filesystem::remove(std::filesystem::path(host_directory(sandbox, mouse_dir)) / "MOUSE.COM");
    ProgramResult run = run_to_power(sandbox, playlist_text("KIVRA.COM", music_dir));
    EXPECT_EQ(run.status, 0) << run.standard_error;
    EXPECT_TRUE(events_of(sandbox, {"mouse"}).empty());
    Lines expected{"KIVRA.COM", "KIVRA.COM"};
    EXPECT_EQ(call_lines(sandbox), expected);
    expect_nothing_left();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Mouse, WithoutMouse,
                         testing::Values(MouseCase{"NotConfigured", false, false},
                                         MouseCase{"ConfiguredButMissing", true, false}),
                         [](const testing::TestParamInfo<MouseCase>& test_info) {
                             return std::string(test_info.param.what);
                         });
// clang-format on

TEST(MissingConfiguration, EndsBeforeAnyDriverAndLeavesTheScreenAlone)
{
    PlayerSandbox sandbox;
    install_doubles(sandbox, Installation{});
    std::filesystem::remove(sandbox.program_dir / "mp.cfg");
    ProgramResult run = run_to_power(sandbox, playlist_text("KIVRA.COM", music_dir));
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.standard_error.find("設定ファイルが見つかりません"), std::string::npos) << run.standard_error;
    EXPECT_TRUE(sandbox.recorded_calls().empty());
    EXPECT_TRUE(events_of(sandbox, {"display", "crt", "full-screen", "mouse", "run", "console"}).empty());
}

}
