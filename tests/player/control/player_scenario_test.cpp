// The real tavrix played through the headless machine with scenarios: keys and clicks at virtual
// times, the event log of every program run, and screen snapshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "player_setup.h"
#include "tests/support/snapshot_reader.h"
#include "tests/support/text_helpers.h"

namespace {

// One run of the music driver from the event log: machine time and arguments after element 0.
struct DriverRun {
    double at;
    std::string arguments;
};

// "run" events of `driver` (the DOS path ends with it) that carry arguments, "/r" left out.
std::vector<DriverRun> driver_runs(const PlayerSandbox& sandbox, const std::string& driver)
{
    std::vector<DriverRun> runs;
    for (const std::string& line : split(sandbox.event_log_text(), '\n')) {
        std::vector<std::string> fields = split(line, '\t');
        // time, "run", current directory, program, arguments...
        if (fields.size() < 5 || fields[1] != "run")
            continue;
        const std::string& program = fields[3];
        if (program.size() < driver.size() ||
            program.compare(program.size() - driver.size(), driver.size(), driver) != 0)
            continue;
        std::string arguments;
        for (std::size_t index = 4; index < fields.size(); ++index)
            arguments += (arguments.empty() ? "" : " ") + fields[index];
        if (arguments == "/r")
            continue;
        runs.push_back({std::atof(fields[0].c_str()), arguments});
    }
    return runs;
}

std::vector<std::string> arguments_of(const std::vector<DriverRun>& runs)
{
    std::vector<std::string> lines;
    for (const DriverRun& run : runs)
        lines.push_back(run.arguments);
    return lines;
}

constexpr double fade_wait_seconds = 171 / (2 * 56.42);

// Terminal columns of a snapshot row: the full-width characters (CJK, full-width forms) take two.
int display_columns(const std::string& utf8)
{
    int columns = 0;
    for (std::size_t index = 0; index < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[index]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int extra = 1; extra < length && index + extra < utf8.size(); ++extra)
            point = point << 6 | (static_cast<unsigned char>(utf8[index + extra]) & 0x3F);
        bool half_width_katakana = point >= 0xFF61 && point <= 0xFF9F;
        columns += point >= 0x3000 && !half_width_katakana ? 2 : 1;
        index += static_cast<std::size_t>(length);
    }
    return columns;
}

std::string three_song_playlist(const std::string& driver)
{
    return "[states]\ngametitle = TESTGAME\npath = " + std::string(music_dir) + "\ndriver = " + driver +
           "\n[files]\nSONG1.M : First song\nSONG2.M : Second song\nSONG3.M\n";
}

class PlayerScenario : public testing::Test {
protected:
    PlayerSandbox sandbox;
    Installation installation;

    ProgramResult play(const std::string& playlist, const std::string& scenario)
    {
        install_doubles(sandbox, installation);
        std::filesystem::path playlist_path = sandbox.write_playlist(playlist);
        std::filesystem::path scenario_path = sandbox.root / "play.scenario";
        sandbox.write_file(scenario_path, "start 2026-12-20 09:00:00\n" + scenario);
        sandbox.scenario = scenario_path.string();
        return sandbox.run_player({playlist_path.filename().string()});
    }
};

TEST_F(PlayerScenario, ThreeSongsInOrderEachFadedAtSecond177ThenPowerWhileStopped)
{
    ProgramResult run = play(three_song_playlist("KIVRA.COM"), "at 3 key Up\nat 20 snapshot panel\nat 10:00 key Esc\n");
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.status, 0) << run.standard_error;
    const std::vector<DriverRun> runs = driver_runs(sandbox, "KIVRA.COM");
    // The stopped player sends no "/s" at POWER.
    ASSERT_EQ(arguments_of(runs), (std::vector<std::string>{"SONG1.M", "/f", "SONG2.M", "/f", "SONG3.M", "/f"}));
    EXPECT_NEAR(runs[0].at, 3.0, 0.01) << "started by the key at 3 s";
    for (std::size_t start : {0u, 2u, 4u}) {
        // Half a second of pause, the wait for the next change of second, then 176 counted seconds.
        EXPECT_GT(runs[start + 1].at - runs[start].at, 176.5) << "fade of " << runs[start].arguments;
        EXPECT_LT(runs[start + 1].at - runs[start].at, 178.0) << "fade of " << runs[start].arguments;
        if (start + 2 < runs.size()) {
            EXPECT_NEAR(runs[start + 2].at - runs[start + 1].at, fade_wait_seconds, 0.02) << "171 edges of fade";
        }
    }

    std::optional<Snapshot> panel = read_snapshot_file((sandbox.root / (std::string("panel") + ".txt")).string());
    ASSERT_TRUE(panel);
    const std::vector<std::string>& rows = panel->rows;
    // The panel's right frame ends every row in column 76, whatever the row holds.
    for (std::size_t row = 3; row < 20; ++row)
        EXPECT_EQ(display_columns(rows[row]), 76) << "row " << row << ": " << rows[row];
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[2], "    ╭──────────────────────────────────────────────────────────────────────╮");
    EXPECT_NE(rows[4].find("TAVRIX"), std::string::npos);
    EXPECT_NE(rows[4].find("Ver1.10"), std::string::npos);
    EXPECT_EQ(rows[7], "    │               │  GameTitle  : TESTGAME             │                 │");
    EXPECT_EQ(rows[8], "    │      Random   │  FileName   : SONG1.M              │   Prev   Next   │");
    EXPECT_EQ(rows[9], "    │        Ｏ     │  MusicTitle : First song           │    Ｏ     Ｏ    │");
    EXPECT_EQ(rows[11], "    │      Repeat   │        　　　　　　　　　　　　　  │ ╭──────┬──────╮ │");
    EXPECT_NE(rows[12].find("TR.０１　  ００："), std::string::npos) << rows[12];
    EXPECT_NE(rows[12].find("│ STOP │ PLAY │"), std::string::npos) << rows[12];
    EXPECT_EQ(rows[14], "    │               │     Total:０３     Rest:０３　     │                 │");
    EXPECT_EQ(rows[18], "    ││POWER││ １ │ ２ │ ３ │ ４ │ ５ │ ６ │ ７ │ ８ │ ９ │ ０ │ ＋ │ＣＬ│  │");
    EXPECT_EQ(rows[20], "    ╰──────────────────────────────────────────────────────────────────────╯");
    EXPECT_EQ(rows[21], "");
    EXPECT_EQ(panel->attributes[2][4], 0x41) << "outer frame red";
    EXPECT_EQ(panel->attributes[9][13], 0x81) << "knob green";
    EXPECT_EQ(panel->attributes[18][12], 0x61) << "ten-key frame magenta";
}

TEST_F(PlayerScenario, ClicksPlayASongAndPowerStopsItFirst)
{
    // "３" on the ten-key row, then POWER, both with the mouse.
    ProgramResult run = play(three_song_playlist("KIVRA.COM"), "at 3 click 199 295\nat 30 click 60 295\n");
    ASSERT_EQ(run.status, 0) << run.standard_error;
    EXPECT_EQ(arguments_of(driver_runs(sandbox, "KIVRA.COM")), (std::vector<std::string>{"SONG3.M", "/s"}));
}

TEST_F(PlayerScenario, RepeatAllInRandomOrderDrawsEachSongOncePerCycle)
{
    ProgramResult run = play(three_song_playlist("KIVRA.COM"), "at 3 key ,\nat 4 key .\nat 19:00 key Esc\n");
    ASSERT_EQ(run.status, 0) << run.standard_error;
    std::vector<std::string> songs;
    for (const std::string& arguments : arguments_of(driver_runs(sandbox, "KIVRA.COM")))
        if (arguments.rfind("SONG", 0) == 0)
            songs.push_back(arguments);
    ASSERT_GE(songs.size(), 6u);
    for (std::size_t cycle = 0; cycle < 2; ++cycle)
        EXPECT_EQ(std::set<std::string>(songs.begin() + 3 * cycle, songs.begin() + 3 * cycle + 3).size(), 3u)
            << "cycle " << cycle;
}

TEST_F(PlayerScenario, RepeatStartsTheSameSongAfterEachFade)
{
    ProgramResult run = play(three_song_playlist("KIVRA.COM"), "at 3 key 2\nat 4 key .\nat 7:00 key Esc\n");
    ASSERT_EQ(run.status, 0) << run.standard_error;
    EXPECT_EQ(arguments_of(driver_runs(sandbox, "KIVRA.COM")),
              (std::vector<std::string>{"SONG2.M", "/f", "SONG2.M", "/f", "SONG2.M", "/s"}));
}

TEST_F(PlayerScenario, NumberModePassesTheFileOfSongOneAndTheMusicNumber)
{
    const std::string playlist = "[states]\ngametitle = NUMBERS\npath = " + std::string(music_dir) +
                                 "\ndriver = KIVRA.COM\n[files]\nALL.M\n[number]\n7 : Seventh\n1234 : Long\n";
    ProgramResult run = play(playlist, "at 3 key 2\nat 10 key 1\nat 20 key Esc\n");
    ASSERT_EQ(run.status, 0) << run.standard_error;
    EXPECT_EQ(arguments_of(driver_runs(sandbox, "KIVRA.COM")),
              (std::vector<std::string>{"ALL.M 1234", "ALL.M 7", "/s"}));
}

TEST_F(PlayerScenario, FailedStartOfTheDefaultFamilyShowsTheErrorBoxUntilAKey)
{
    sandbox.rules = "SOLANV3.EXE play exit 6";
    ProgramResult run = play(three_song_playlist("SOLANV3.EXE"),
                             "at 3 key Up\nat 8 snapshot error\nat 10 key x\nat 12 snapshot after\nat 14 key Esc\n");
    ASSERT_EQ(run.status, 0) << run.standard_error;
    std::vector<std::string> plays;
    for (const std::string& arguments : arguments_of(driver_runs(sandbox, "SOLANV3.EXE")))
        plays.push_back(arguments);
    EXPECT_EQ(plays, std::vector<std::string>{"SONG1.M"}) << "no /s: the failed song never played";

    std::optional<Snapshot> error = read_snapshot_file((sandbox.root / (std::string("error") + ".txt")).string());
    ASSERT_TRUE(error);
    EXPECT_NE(error->rows[10].find("ＥＲＲＯＲ"), std::string::npos) << error->rows[10];
    EXPECT_NE(error->rows[11].find("     ファイルが見つかりません"), std::string::npos) << error->rows[11];
    EXPECT_EQ(error->attributes[10][33], 0x41);
    std::optional<Snapshot> after = read_snapshot_file((sandbox.root / (std::string("after") + ".txt")).string());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->rows[10].find("ＥＲＲＯＲ"), std::string::npos) << "the box is gone after the key";
}

}
