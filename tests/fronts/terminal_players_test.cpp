// Two players of one user in two terminals (tmux): each is a PC-9801 of its own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fronts/terminal_install.h"
#include "tests/fronts/tmux_harness.h"

namespace {

// The lines of a run's call log that are the driver's: "<argument>" or "install".
std::vector<std::string> driver_calls(const TerminalInstall& install)
{
    std::vector<std::string> calls;
    std::istringstream lines(read_text_file(install.root + "/calls.log"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("TOLMA.COM\t", 0) != 0)
            continue;
        std::size_t arguments = line.find('\t', line.find('\t') + 1);
        calls.push_back(arguments == std::string::npos ? "install" : line.substr(arguments + 1));
    }
    return calls;
}

TEST(TerminalPlayers, TwoOfOneUserInTwoTerminalsEachPlayTheirOwnList)
{
    // One user: the same runtime folder, where each machine makes its registry.
    char pattern[] = "/tmp/tavrix-runtime-XXXXXX";
    std::string runtime = mkdtemp(pattern);
    TerminalInstall players[2];
    struct RemovedAtTheEnd {
        TerminalInstall (&players)[2];
        ~RemovedAtTheEnd()
        {
            for (TerminalInstall& player : players)
                remove_install(player);
        }
    } removed{players};
    for (TerminalInstall& player : players) {
        player.play_time = "0:03";
        player.songs = 3;
        player.named_registry = false;
        player.environment = {"XDG_RUNTIME_DIR=" + runtime};
        create_install(player, {"TOLMA=D:\\DRV", "MOUSE=D:\\DRV"});
    }
    for (TerminalInstall& player : players)
        ASSERT_TRUE(start_player(player));
    for (TerminalInstall& player : players) {
        ASSERT_TRUE(wait_until([&] { return tmux_capture(player.tmux).find("MusicTitle") != std::string::npos; }))
            << tmux_capture(player.tmux);
        tmux_send_keys(player.tmux, {"Enter"});
    }
    const std::vector<std::string> whole_list{"install", "SONG1.M", "/f", "SONG2.M", "/f", "SONG3.M", "/f"};
    for (TerminalInstall& player : players)
        EXPECT_TRUE(wait_until([&] { return driver_calls(player) == whole_list; }))
            << read_text_file(player.root + "/calls.log");
    // The end of the list: stopped, the track field back at song 1; then POWER.
    for (TerminalInstall& player : players) {
        EXPECT_TRUE(wait_until([&] {
            return screen_row(tmux_capture(player.tmux), 8).find("SONG1.M") != std::string::npos;
        })) << tmux_capture(player.tmux);
        tmux_send_keys(player.tmux, {"Escape"});
    }
    for (TerminalInstall& player : players) {
        EXPECT_TRUE(wait_until([&] { return player_status(player) >= 0; })) << tmux_capture(player.tmux);
        EXPECT_EQ(player_status(player), 0);
        std::vector<std::string> released = whole_list;
        released.push_back("/r");
        EXPECT_EQ(driver_calls(player), released);
        EXPECT_TRUE(wait_until([&] { return leftover_processes(player).empty(); }));
    }
    EXPECT_TRUE(wait_until([&] { return std::filesystem::is_empty(runtime); })) << "a registry is left";
    std::filesystem::remove_all(runtime);
}

}
