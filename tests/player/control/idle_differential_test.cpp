// The real tavrix run twice on the same scenario: with the machine's idle shortcuts and in the
// reference mode without any. Both runs must show the same events at the same times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/base/idle_state.h"
#include "machine/display/display_devices.h"
#include "player_setup.h"

namespace {

struct LoggedEvent {
    double at;
    std::string what;  // kind and detail
};

std::vector<LoggedEvent> logged_events(const PlayerSandbox& sandbox)
{
    std::vector<LoggedEvent> events;
    std::istringstream lines(sandbox.event_log_text());
    for (std::string line; std::getline(lines, line);) {
        std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            events.push_back({std::atof(line.substr(0, tab).c_str()), line.substr(tab + 1)});
    }
    return events;
}

std::string numbered_playlist(int songs, const std::string& time)
{
    std::string text = "[states]\ngametitle = IDLE\npath = " + std::string(music_dir) + "\ndriver = KIVRA.COM\n";
    if (!time.empty())
        text += "time = " + time + "\n";
    text += "[files]\n";
    for (int song = 1; song <= songs; ++song)
        text += "SONG" + std::to_string(song) + ".M : Song " + std::to_string(song) + "\n";
    return text;
}

// One run of the player in a fresh installation, in the idle mode `idle` ("on" or "off").
std::vector<LoggedEvent> play(const std::string& playlist, const std::string& scenario, const std::string& idle)
{
    PlayerSandbox sandbox;
    Installation installation;
    install_doubles(sandbox, installation);
    std::filesystem::path playlist_path = sandbox.write_playlist(playlist);
    std::filesystem::path scenario_path = sandbox.root / "play.scenario";
    sandbox.write_file(scenario_path, "start 2026-12-20 09:00:00\n" + scenario);
    sandbox.scenario = scenario_path.string();
    sandbox.environment.push_back("PC98_IDLE=" + idle);
    sandbox.environment.push_back("PC98_TIME_LIMIT=7200");
    ProgramResult run = sandbox.run_player({playlist_path.filename().string()});
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.standard_error;
    std::vector<LoggedEvent> events = logged_events(sandbox);
    // Without shortcuts every service call takes its step, so not even the first run is at 0.
    if (idle == "off" && !events.empty()) {
        EXPECT_GT(events.front().at, 0) << events.front().what;
    }
    return events;
}

// The driver's song starts ("run" lines of KIVRA.COM with a song file).
std::vector<std::string> songs_started(const std::vector<LoggedEvent>& events)
{
    std::vector<std::string> songs;
    for (const LoggedEvent& event : events) {
        std::size_t song = event.what.find("KIVRA.COM\tSONG");
        if (event.what.rfind("run\t", 0) == 0 && song != std::string::npos)
            songs.push_back(event.what.substr(song + 10));
    }
    return songs;
}

// The same events in the same order, each at the same time within one display frame; in fact
// within the few service calls the reference mode spends before it sees a change, so a
// shortcut that ends a wait late (even by a hundredth) shows.
void expect_same_run(const std::vector<LoggedEvent>& shortcuts, const std::vector<LoggedEvent>& reference)
{
    constexpr double reference_lag_seconds = 50 * service_call_step_us / 1e6;
    ASSERT_LT(reference_lag_seconds, frame_length_us() / 1e6);
    ASSERT_EQ(shortcuts.size(), reference.size());
    for (std::size_t index = 0; index < shortcuts.size(); ++index) {
        EXPECT_EQ(shortcuts[index].what, reference[index].what) << "event " << index;
        EXPECT_LE(std::fabs(shortcuts[index].at - reference[index].at), reference_lag_seconds)
            << "event " << index << ": " << shortcuts[index].what << " at " << shortcuts[index].at << " and "
            << reference[index].at;
    }
}

struct DifferentialCase {
    const char* name;
    std::string playlist;
    std::string scenario;
    std::vector<std::string> songs;  // the songs started, when the case fixes them
};

TEST(IdleDifferential, ShortcutsAndTheReferenceModeGiveTheSameRun)
{
    // clang-format off
    const DifferentialCase cases[] = {
        {"three songs with the defaults", numbered_playlist(3, ""), "at 2.0043 key Enter\nat 10:00.0071 key Esc\n",
         {"SONG1.M", "SONG2.M", "SONG3.M"}},
        // "＋" "２" is song 12, "５" song 5; Next pressed during a fade is read after it. The input
        // comes between hundredths, where no change of the clock ends a wait by chance.
        {"ten keys, clicks and a key during a fade", numbered_playlist(12, "0:10"),
         "at 2.0037 keys \"+2\"\nat 6.0051 key 5\nat 13.7023 key Right\n"
         "at 30.0066 click 559 150\nat 36.0041 click 160 295\nat 42.0079 keys \"+0\"\nat 47.0012 click 500 200\n"
         "at 50.5093 click 560 200\nat 55.0048 click 60 295\n",
         {"SONG12.M", "SONG5.M", "SONG6.M", "SONG7.M", "SONG8.M", "SONG9.M", "SONG2.M", "SONG10.M", "SONG10.M"}},
    };
    // clang-format on
    for (const DifferentialCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LoggedEvent> shortcuts = play(c.playlist, c.scenario, "on");
        std::vector<LoggedEvent> reference = play(c.playlist, c.scenario, "off");
        EXPECT_EQ(songs_started(shortcuts), c.songs);
        expect_same_run(shortcuts, reference);
    }
}

TEST(IdleDifferential, RandomWithRepeatAllTwiceThroughFiveSongs)
{
    const std::string playlist = numbered_playlist(5, "0:20");
    const std::string scenario = "at 2.0031 key ,\nat 2.5057 key .\nat 4:30.0013 key Esc\n";
    std::vector<LoggedEvent> shortcuts = play(playlist, scenario, "on");
    std::vector<std::string> songs = songs_started(shortcuts);
    ASSERT_GE(songs.size(), 10u);
    for (std::size_t cycle = 0; cycle < 2; ++cycle)
        EXPECT_EQ(std::set<std::string>(songs.begin() + 5 * cycle, songs.begin() + 5 * cycle + 5).size(), 5u)
            << "cycle " << cycle;
    expect_same_run(shortcuts, play(playlist, scenario, "off"));
}

// The machine time `edges` vertical-sync edges after `from` (both in microseconds).
long long after_edges(long long from, int edges)
{
    for (int edge = 0; edge < edges; ++edge)
        from = next_retrace_edge(from);
    return from;
}

long long microseconds(double seconds)
{
    return std::llround(seconds * 1e6);
}

TEST(IdleTiming, ARandomSongAfterAFadeStartsRightAfterTheFadeWaitAndTheRoulette)
{
    // Five songs: 11 roulette passes of 5 numbers, 4 edges each; the fade wait is 3 x 57 edges.
    constexpr int fade_edges = 171;
    constexpr int roulette_edges = 11 * 5 * 4;
    std::vector<LoggedEvent> events = play(numbered_playlist(5, "0:20"), "at 2 key ,\nat 2.5 key .\nat 3:00 key Esc\n",
                                           "on");
    int checked = 0;
    for (std::size_t index = 0; index + 2 < events.size(); ++index) {
        if (events[index].what.find("KIVRA.COM\t/f") == std::string::npos)
            continue;
        std::size_t next_run = index + 2;  // after the fade's "result"
        while (next_run < events.size() && events[next_run].what.rfind("run\t", 0) != 0)
            ++next_run;
        ASSERT_LT(next_run, events.size());
        ASSERT_NE(events[next_run].what.find("KIVRA.COM\tSONG"), std::string::npos) << events[next_run].what;
        EXPECT_EQ(microseconds(events[next_run].at),
                  after_edges(microseconds(events[index].at), fade_edges + roulette_edges))
            << "the song after the fade at " << events[index].at;
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST(IdleTiming, SnapshotsChangeNothing)
{
    const std::string playlist = numbered_playlist(5, "0:20");
    const std::string scenario = "at 2 key ,\nat 2.5 key .\nat 2:00 key Esc\n";
    // While the roulette runs, while the player waits for the next second, and in mid-song.
    const std::string looks = "at 3.3 snapshot roulette\nat 5.15 snapshot sync\nat 10.2 snapshot song\n"
                              "at 22.77 snapshot fade\nat 24.6 snapshot second\n";
    std::vector<std::string> plain, observed;
    for (const LoggedEvent& event : play(playlist, scenario, "on"))
        plain.push_back(std::to_string(microseconds(event.at)) + " " + event.what);
    for (const LoggedEvent& event : play(playlist, scenario + looks, "on"))
        if (event.what.rfind("snapshot\t", 0) != 0)
            observed.push_back(std::to_string(microseconds(event.at)) + " " + event.what);
    EXPECT_EQ(observed, plain);
}

}
