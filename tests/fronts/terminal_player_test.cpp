// tavrix as a person uses it in a terminal: the panel on screen, keys and clicks, a clean exit.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/fronts/terminal_install.h"
#include "tests/fronts/tmux_harness.h"

namespace {

const std::vector<std::string> standard_config = {"TOLMA=D:\\DRV", "MOUSE=D:\\DRV"};

class TerminalPlayer : public testing::Test {
protected:
    void SetUp() override { create_install(install, standard_config); }
    void TearDown() override { remove_install(install); }

    std::string screen() const { return tmux_capture(install.tmux); }

    bool screen_shows(const std::string& text, double seconds = generous_wait_seconds) const
    {
        return wait_until([&] { return screen().find(text) != std::string::npos; }, seconds);
    }

    // The panel is drawn and the greeting is over: the captions are up.
    void expect_panel()
    {
        ASSERT_TRUE(start_player(install));
        ASSERT_TRUE(screen_shows("MusicTitle")) << screen();
    }

    // The file-name field of the panel names `file_name` and the driver was asked to play it.
    void expect_playing(const std::string& file_name) { expect_playing_at(file_name, 8); }

    // The same, with the file-name field on terminal row `row`.
    void expect_playing_at(const std::string& file_name, int row)
    {
        EXPECT_TRUE(wait_until([&] {
            return screen_row(screen(), row).find("FileName   : " + file_name) != std::string::npos;
        })) << screen();
        EXPECT_TRUE(wait_until([&] { return last_played() == file_name; }))
            << read_text_file(install.root + "/calls.log");
    }

    // What `stty -a` wrote, without its first line (speed and window size).
    std::string terminal_modes(const std::string& file) const
    {
        std::string text = read_text_file(install.root + "/" + file);
        return text.substr(text.find('\n') + 1);
    }

    // The file of the last song the driver was asked to play (its first argument not an option).
    std::string last_played() const
    {
        std::istringstream lines(read_text_file(install.root + "/calls.log"));
        std::string line, played;
        while (std::getline(lines, line)) {
            std::size_t directory_end = line.find('\t', line.find('\t') + 1);
            if (line.rfind("TOLMA.COM\t", 0) != 0 || directory_end == std::string::npos)
                continue;
            std::string argument = line.substr(directory_end + 1,
                                               line.find('\t', directory_end + 1) - directory_end - 1);
            if (!argument.empty() && argument[0] != '/')
                played = argument;
        }
        return played;
    }

    // tavrix has ended with `status` and left the terminal and the machine as it found them.
    void expect_clean_end(int status)
    {
        ASSERT_TRUE(wait_until([&] { return player_status(install) >= 0; })) << screen();
        EXPECT_EQ(player_status(install), status);
        EXPECT_EQ(terminal_modes("stty.after"), terminal_modes("stty.before"));
        EXPECT_EQ(tmux_pane_format(install.tmux, "#{alternate_on}"), "0");
        EXPECT_EQ(tmux_pane_format(install.tmux, "#{cursor_flag}"), "1");
        EXPECT_EQ(tmux_pane_format(install.tmux, "#{mouse_any_flag}"), "0");
        EXPECT_TRUE(wait_until([&] { return registry_entries(install).empty(); }));
        EXPECT_TRUE(wait_until([&] { return leftover_processes(install).empty(); }));
    }

    TerminalInstall install;
};

TEST_F(TerminalPlayer, PanelShowsFramesTextAndColours)
{
    expect_panel();
    std::string plain = screen();
    EXPECT_NE(screen_row(plain, 2).find("╭──"), std::string::npos) << plain;
    EXPECT_NE(screen_row(plain, 7).find("GameTitle  : TermTest"), std::string::npos) << plain;
    EXPECT_NE(screen_row(plain, 12).find("STOP"), std::string::npos);
    EXPECT_NE(screen_row(plain, 12).find("PLAY"), std::string::npos);
    EXPECT_NE(screen_row(plain, 18).find("POWER"), std::string::npos);
    EXPECT_NE(screen_row(plain, 18).find("１"), std::string::npos) << "full-width digits of the ten-key row";
    EXPECT_NE(screen_row(plain, 14).find("Total:１２"), std::string::npos) << plain;
    EXPECT_EQ(screen_row(plain, 0).find_first_not_of(' '), std::string::npos) << "nothing above the panel";

    std::string coloured = tmux_capture(install.tmux, true);
    // Outer frame red, ten-key frame magenta, knobs green.
    EXPECT_NE(screen_row(coloured, 2).find("\x1b[31m"), std::string::npos) << screen_row(coloured, 2);
    EXPECT_NE(screen_row(coloured, 17).find("\x1b[35m"), std::string::npos) << screen_row(coloured, 17);
    EXPECT_NE(screen_row(coloured, 9).find("\x1b[32m"), std::string::npos) << screen_row(coloured, 9);
    tmux_send_keys(install.tmux, {"Escape"});
    expect_clean_end(0);
}

TEST_F(TerminalPlayer, KeysPlayStepAndQuit)
{
    expect_panel();
    tmux_send_keys(install.tmux, {"Enter"});
    expect_playing("SONG1.M");
    tmux_send_keys(install.tmux, {"Right"});
    expect_playing("SONG2.M");
    tmux_send_keys(install.tmux, {"Left"});
    expect_playing("SONG1.M");
    tmux_send_keys(install.tmux, {"3"}, true);
    expect_playing("SONG3.M");
    EXPECT_NE(screen_row(screen(), 12).find("TR.０３"), std::string::npos) << screen();
    // The ten-key's tens entry: "+" shows the tens and a dash, the units digit completes it.
    tmux_send_keys(install.tmux, {"+"}, true);
    EXPECT_TRUE(wait_until([&] { return screen_row(screen(), 12).find("TR.１－") != std::string::npos; })) << screen();
    tmux_send_keys(install.tmux, {"2"}, true);
    expect_playing("SONG12.M");
    EXPECT_NE(screen_row(screen(), 12).find("TR.１２"), std::string::npos) << screen();
    tmux_send_keys(install.tmux, {"Escape"});
    expect_clean_end(0);
    EXPECT_NE(read_text_file(install.root + "/calls.log").find("\t/s"), std::string::npos) << "the song was stopped";
}

TEST_F(TerminalPlayer, ClicksOnTheButtons)
{
    expect_panel();
    struct Click {
        int column, row;
        const char* plays;
    };
    // clang-format off
    const Click clicks[] = {
        {68, 12, "SONG1.M"},  // PLAY
        {69, 9, "SONG2.M"},   // knob under Next
        {24, 18, "SONG3.M"},  // ten-key "３"
        {62, 9, "SONG2.M"},   // knob under Prev
    };
    // clang-format on
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.plays);
        tmux_send_bytes(install.tmux, mouse_report(click.column, click.row, true));
        tmux_send_bytes(install.tmux, mouse_report(click.column, click.row, false));
        expect_playing(click.plays);
        // A click during the pause that starts a song is not seen, as on the machine: wait until the
        // new song's clock runs (its name and its first second in the same screen).
        EXPECT_TRUE(wait_until([&] {
            std::string shown = screen();
            return screen_row(shown, 8).find(click.plays) != std::string::npos &&
                   screen_row(shown, 12).find("００：０１") != std::string::npos;
        })) << screen();
    }
    tmux_send_bytes(install.tmux, mouse_report(6, 18, true));  // POWER
    tmux_send_bytes(install.tmux, mouse_report(6, 18, false));
    expect_clean_end(0);
}

class TerminalPlayerSignal : public TerminalPlayer, public testing::WithParamInterface<int> { };

TEST_P(TerminalPlayerSignal, EndsInOrderAndGivesTheTerminalBack)
{
    expect_panel();
    tmux_send_keys(install.tmux, {"Enter"});
    expect_playing("SONG1.M");
    int pid = player_process(install);
    ASSERT_GT(pid, 0);
    kill(pid, GetParam());
    expect_clean_end(0);
    std::string calls = read_text_file(install.root + "/calls.log");
    EXPECT_NE(calls.find("\t/s"), std::string::npos) << calls;
    EXPECT_NE(calls.find("\t/r"), std::string::npos) << calls;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Terminal, TerminalPlayerSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& test_info) {
                             return std::string(test_info.param == SIGTERM  ? "SIGTERM"
                                                : test_info.param == SIGHUP ? "SIGHUP"
                                                                            : "SIGINT");
                         });
// clang-format on

TEST_F(TerminalPlayer, ClosingTheTerminalReleasesEverything)
{
    expect_panel();
    tmux_send_keys(install.tmux, {"Enter"});
    expect_playing("SONG1.M");
    tmux_stop(install.tmux);  // the window goes away: hang-up for everything in it
    EXPECT_TRUE(wait_until([&] { return player_process(install) == 0; }));
    EXPECT_TRUE(registry_entries(install).empty());
    EXPECT_TRUE(wait_until([&] { return leftover_processes(install).empty(); }));
    std::string calls = read_text_file(install.root + "/calls.log");
    EXPECT_NE(calls.find("\t/r"), std::string::npos) << calls;
}

// The player cannot react (its stop call hangs): the terminal is given back anyway.
class TerminalPlayerStuck : public TerminalPlayer, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        install.environment = {"DOUBLE_RULES_TEXT=* /s sleep 30"};
        TerminalPlayer::SetUp();
    }
};

TEST_P(TerminalPlayerStuck, TerminalIsRestoredByForce)
{
    bool second_signal = GetParam();
    expect_panel();
    tmux_send_keys(install.tmux, {"Enter"});
    expect_playing("SONG1.M");
    tmux_send_keys(install.tmux, {"Escape"});  // POWER: the stop call starts and hangs
    ASSERT_TRUE(
        wait_until([&] { return read_text_file(install.root + "/calls.log").find("\t/s") != std::string::npos; }));
    int pid = player_process(install);
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    if (second_signal) {
        // Two signals sent back to back could merge into one.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(pid, SIGTERM);
    }
    ASSERT_TRUE(wait_until([&] { return player_status(install) >= 0; })) << screen();
    EXPECT_EQ(player_status(install), 128 + SIGTERM);
    EXPECT_EQ(terminal_modes("stty.after"), terminal_modes("stty.before"));
    EXPECT_EQ(tmux_pane_format(install.tmux, "#{alternate_on}"), "0");
    EXPECT_EQ(tmux_pane_format(install.tmux, "#{cursor_flag}"), "1");
    EXPECT_EQ(tmux_pane_format(install.tmux, "#{mouse_any_flag}"), "0");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Terminal, TerminalPlayerStuck, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& test_info) {
                             return std::string(test_info.param ? "SecondSignal" : "GraceExpires");
                         });
// clang-format on

TEST_F(TerminalPlayer, SmallTerminalShowsANoticeUntilLargeEnough)
{
    ASSERT_TRUE(start_player(install, 60, 20));
    ASSERT_TRUE(screen_shows("needs 80x25")) << screen();
    EXPECT_EQ(screen().find("POWER"), std::string::npos);
    tmux_resize(install.tmux, 80, 25);
    EXPECT_TRUE(screen_shows("POWER")) << screen();
    tmux_send_keys(install.tmux, {"Escape"});
    expect_clean_end(0);
}

// Terminals smaller than 80x25 that still hold every drawn row and column: the panel, and clicks
// land where its buttons are shown (the screen's blank rows and columns are cut).
TEST_F(TerminalPlayer, PanelInASmallerTerminalThatHoldsIt)
{
    struct Size {
        int columns, rows;
        int cut_columns, cut_rows;  // blank screen columns and rows cut off at the left and the top
    };
    const Size sizes[] = {{80, 24, 0, 0}, {76, 21, 2, 2}, {72, 19, 4, 2}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.columns << "x" << size.rows);
        remove_install(install);
        create_install(install, standard_config);
        ASSERT_TRUE(start_player(install, size.columns, size.rows));
        ASSERT_TRUE(screen_shows("MusicTitle")) << screen();
        std::string shown = screen();
        EXPECT_EQ(shown.find("needs"), std::string::npos) << shown;
        EXPECT_NE(screen_row(shown, 2 - size.cut_rows).find("╭──"), std::string::npos) << shown;
        EXPECT_NE(screen_row(shown, 18 - size.cut_rows).find("POWER"), std::string::npos) << shown;
        EXPECT_NE(screen_row(shown, 20 - size.cut_rows).find("╰──"), std::string::npos) << shown;
        // The ten-key "３" plays song 3; POWER ends the run.
        tmux_send_bytes(install.tmux, mouse_report(24 - size.cut_columns, 18 - size.cut_rows, true));
        tmux_send_bytes(install.tmux, mouse_report(24 - size.cut_columns, 18 - size.cut_rows, false));
        expect_playing_at("SONG3.M", 8 - size.cut_rows);
        // A click in the pause that starts a song is not seen: wait until its clock runs.
        EXPECT_TRUE(wait_until([&] {
            return screen_row(screen(), 12 - size.cut_rows).find("００：０１") != std::string::npos;
        })) << screen();
        tmux_send_bytes(install.tmux, mouse_report(6 - size.cut_columns, 18 - size.cut_rows, true));
        tmux_send_bytes(install.tmux, mouse_report(6 - size.cut_columns, 18 - size.cut_rows, false));
        expect_clean_end(0);
    }
}

// The window front asked for where no display is (an SSH session): the panel comes up in the
// terminal, and one line said why.
class TerminalPlayerWithoutDisplay : public TerminalPlayer {
protected:
    void SetUp() override
    {
        install.environment = {"PC98_FRONT=window", "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};
        TerminalPlayer::SetUp();
    }
};

TEST_F(TerminalPlayerWithoutDisplay, WindowFrontFallsBackToTheTerminal)
{
    expect_panel();
    tmux_send_keys(install.tmux, {"Escape"});
    expect_clean_end(0);
    std::string shown = screen();
    std::size_t line = shown.find("window front: no display");
    EXPECT_NE(line, std::string::npos) << shown;
    EXPECT_EQ(shown.find("window front:", line + 1), std::string::npos) << "one line: " << shown;
    EXPECT_NE(shown.find("running in the terminal instead"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("XDG_RUNTIME_DIR"), std::string::npos) << shown;
}

// GNU screen keeps a lone Esc once mouse reports are on, until the next byte: a second Esc sends
// it on, and POWER ends the run at once (docs/terminal.md); clicks pass through screen as usual.
TEST_F(TerminalPlayer, InsideGnuScreenEscTwiceIsPower)
{
    if (run_and_collect({"sh", "-c", "command -v screen"}) != 0)
        GTEST_SKIP() << "GNU screen is not installed";
    // Without autodetach screen ends with the tmux server instead of staying behind detached.
    std::string settings = install.root + "/screenrc";
    std::ofstream(settings) << "autodetach off\n";
    ASSERT_TRUE(tmux_start(install.tmux, 80, 25, {"screen", "-c", settings, "/bin/sh", install.root + "/run.sh"}, {}));
    ASSERT_TRUE(screen_shows("MusicTitle")) << screen();
    tmux_send_bytes(install.tmux, mouse_report(68, 12, true));  // PLAY
    tmux_send_bytes(install.tmux, mouse_report(68, 12, false));
    expect_playing("SONG1.M");
    tmux_send_keys(install.tmux, {"Escape"});
    tmux_send_keys(install.tmux, {"Escape"});
    ASSERT_TRUE(wait_until([&] { return player_status(install) >= 0; })) << screen();
    EXPECT_EQ(player_status(install), 0);
    EXPECT_EQ(terminal_modes("stty.after"), terminal_modes("stty.before"));
    EXPECT_TRUE(wait_until([&] { return registry_entries(install).empty(); }));
    EXPECT_TRUE(wait_until([&] { return leftover_processes(install).empty(); }));
}

class TerminalStartupFailure : public testing::Test {
protected:
    void TearDown() override { remove_install(install); }
    TerminalInstall install;
};

TEST_F(TerminalStartupFailure, MessagesStayReadableAfterTheEnd)
{
    create_install(install, {"MOUSE=D:\\DRV"});  // no row for the playlist's driver
    ASSERT_TRUE(start_player(install));
    ASSERT_TRUE(wait_until([&] { return player_status(install) >= 0; }));
    EXPECT_EQ(player_status(install), 255);
    std::string shown = tmux_capture(install.tmux);
    EXPECT_NE(shown.find("音源ドライバが見つかりません"), std::string::npos) << shown;
    EXPECT_NE(shown.find("強制終了します"), std::string::npos) << shown;
    EXPECT_EQ(read_text_file(install.root + "/stty.after"), read_text_file(install.root + "/stty.before"));
    EXPECT_EQ(tmux_pane_format(install.tmux, "#{alternate_on}"), "0");
}

}
