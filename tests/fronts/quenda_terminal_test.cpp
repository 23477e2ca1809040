// quenda at a real terminal: the break key at the title question ends it and gives the terminal back.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/fronts/tmux_harness.h"
#include "tests/support/built_paths.h"
#include "tests/support/text_helpers.h"

namespace {

void write_whole_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// `stty -a` without its first line (speed and window size).
std::string modes_of(const std::string& text)
{
    return text.substr(text.find('\n') + 1);
}

TEST(QuendaTerminal, BreakKeyAtTheTitleQuestionGivesTheTerminalBack)
{
    char pattern[] = "/tmp/quenda-terminal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string playlist = "[states]\r\ngametitle = Test\r\n[files]\r\n";
    write_whole_file(root + "/A.MOD", "music");
    write_whole_file(root + "/L.MDF", playlist);
    write_whole_file(root + "/run.sh", "#!/bin/sh\n"
                                       "cd " +
                                           root +
                                           "\n"
                                           "stty -a > stty.before\n" +
                                           built::quenda +
                                           " '*.MOD' L\n"
                                           "echo $? > status.new\n"
                                           "stty -a > stty.after\n"
                                           "mv status.new status\n"
                                           "exec sleep 120\n");
    TmuxServer server;
    server.socket = "quenda-terminal-" + std::to_string(getpid());
    ASSERT_TRUE(tmux_start(server, 80, 25, {"/bin/sh", root + "/run.sh"}, {}));
    EXPECT_TRUE(wait_until([&] { return tmux_capture(server).find("タイトル") != std::string::npos; }))
        << tmux_capture(server);
    tmux_send_keys(server, {"C-c"});
    EXPECT_TRUE(wait_until([&] { return access((root + "/status").c_str(), F_OK) == 0; })) << tmux_capture(server);
    tmux_stop(server);

    EXPECT_NE(read_text_file(root + "/status"), "0\n");
    EXPECT_EQ(modes_of(read_text_file(root + "/stty.after")), modes_of(read_text_file(root + "/stty.before")));
    EXPECT_EQ(read_text_file(root + "/L.MDF"), playlist);
    std::string command = "rm -rf '" + root + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}

}  // namespace
