// A throw-away installation of tavrix with host doubles as its drivers, run inside tmux.
#pragma once
#include <string>
#include <vector>

#include "tests/fronts/tmux_harness.h"
#include "tests/support/text_helpers.h"

// Songs in TEST.MDF by default, SONG1.M to SONG12.M: enough for a two-digit ten-key entry.
inline constexpr int song_count = 12;

struct TerminalInstall {
    std::string root;  // temporary directory holding bin/, drv/, music/, residency/
    TmuxServer tmux;
    std::vector<std::string> environment;  // more NAME=value for tavrix, set before create_install
    // Set before create_install: the playlist's play time and songs, and whether the run names
    // the registry in residency/ (otherwise the machine makes its own).
    std::string play_time = "0:30";
    int songs = song_count;
    bool named_registry = true;
};

// Creates the tree: tavrix with mp.cfg (rows in `config_lines`), the doubles, the songs and TEST.MDF.
void create_install(TerminalInstall& install, const std::vector<std::string>& config_lines);
// Starts tavrix on TEST.MDF in tmux at `width` x `height`; terminal modes are saved before and after.
bool start_player(TerminalInstall& install, int width = 80, int height = 25);
// Stops tmux, ends any process the run left and removes the tree.
void remove_install(TerminalInstall& install);

// The exit status once tavrix has ended, or -1 while it runs.
int player_status(const TerminalInstall& install);
// The process id of the running tavrix, or 0.
int player_process(const TerminalInstall& install);
// Processes started by this run that still live (tavrix, drivers and what they left resident).
std::vector<int> leftover_processes(const TerminalInstall& install);
// Names in the residency registry directory.
std::vector<std::string> registry_entries(const TerminalInstall& install);
// Row `row` (0-based) of a captured screen.
std::string screen_row(const std::string& screen, int row);
