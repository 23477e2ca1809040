// Runs a program in a private tmux server at a fixed size, types into it and reads its screen.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/support/waiting.h"

// Runs `arguments` (no shell) with `environment` added; returns its exit status, output in `output`.
int run_and_collect(const std::vector<std::string>& arguments, std::string* output = nullptr,
                    const std::vector<std::string>& environment = {});

struct TmuxServer {
    std::string socket;  // tmux -L name, unique per test
    std::string session = "front";
    bool running = false;
};

// Starts `arguments` in a new detached session of `width` x `height`; the pane stays after it ends.
bool tmux_start(TmuxServer& server, int width, int height, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment);
// Ends the server and everything in it.
void tmux_stop(TmuxServer& server);

// The visible screen, one line per row; with `escapes` the colour and style sequences too.
std::string tmux_capture(const TmuxServer& server, bool escapes = false);
// Key names as tmux knows them ("Enter", "Right", "Escape") or, with `literal`, text typed as it stands.
void tmux_send_keys(const TmuxServer& server, const std::vector<std::string>& keys, bool literal = false);
// Raw bytes, as a terminal would send them (mouse reports).
void tmux_send_bytes(const TmuxServer& server, const std::string& bytes);
// A tmux format of the pane ("#{pane_pid}", "#{alternate_on}").
std::string tmux_pane_format(const TmuxServer& server, const std::string& format);
// Resizes the window.
void tmux_resize(const TmuxServer& server, int width, int height);

// The 1-based terminal column and row of a mouse report for screen cell (column, row).
std::string mouse_report(int column, int row, bool press);
