// The real tavrix under the window front with SDL's dummy video driver, ended as a closed window ends it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fronts/window/window_font.h"
#include "tests/support/built_paths.h"
#include "tests/support/program_run.h"
#include "tests/support/text_helpers.h"
#include "tests/support/waiting.h"

namespace {

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Whether process `pid` has its own handler for `signal_number` (the SigCgt mask of /proc).
bool catches_signal(pid_t pid, int signal_number)
{
    std::istringstream lines(read_text_file("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1)) & 1;
    return false;
}

class WindowPlayer : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tavrix-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* folder : {"/bin", "/drv", "/music", "/residency"})
            mkdir((root + folder).c_str(), 0700);
        write_text(root + "/bin/tavrix", read_text_file(built::tavrix));
        chmod((root + "/bin/tavrix").c_str(), 0755);
        write_text(root + "/bin/mp.cfg", "TOLMA=D:\\DRV\r\nMOUSE=D:\\DRV\r\n");
        symlink(built::driver_double, (root + "/drv/TOLMA.COM").c_str());
        symlink(built::mouse_double, (root + "/drv/MOUSE.COM").c_str());
        std::string playlist = "[states]\r\ngametitle = Window\r\npath = D:\\MUSIC\r\ndriver = TOLMA.COM\r\n"
                               "time = 0:30\r\nfade_time = 1\r\n[files]\r\n";
        for (int song = 1; song <= 3; ++song) {
            std::string name = "SONG" + std::to_string(song) + ".M";
            write_text(root + "/music/" + name, "song");
            playlist += name + " : Song " + std::to_string(song) + "\r\n";
        }
        write_text(root + "/music/TEST.MDF", playlist);
    }

    void TearDown() override
    {
        if (player > 0) {
            kill(player, SIGKILL);
            finish_built_program(running, generous_wait_seconds);
        }
        // What a failed run left resident carries the run's marker in its environment.
        for (pid_t pid : marked_processes())
            kill(pid, SIGKILL);
        pid_t remover = fork();
        if (remover == 0) {
            execlp("rm", "rm", "-rf", root.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        waitpid(remover, nullptr, 0);
    }

    // With `video_driver` empty SDL_VIDEODRIVER is not set: the front looks for a display itself.
    void start(const std::vector<std::string>& extra_environment, const std::string& video_driver = "dummy")
    {
        std::vector<std::string> environment = {
            "PATH=/usr/bin:/bin",
            "HOME=/tmp",
            "PC98_FRONT=window",
            "PC98_DRIVES=D=" + root,
            "PC98_RESIDENCY=" + root + "/residency",
            "PC98_EVENT_LOG=" + root + "/events.log",
            "DOUBLE_LOG=" + root + "/calls.log",
            marker(),
        };
        if (!video_driver.empty())
            environment.push_back("SDL_VIDEODRIVER=" + video_driver);
        environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
        ProgramCall call;
        call.program = root + "/bin/tavrix";
        call.arguments = {"D:\\MUSIC\\TEST.MDF"};
        call.environment = environment;
        call.inherit_environment = false;
        call.working_directory = "/";
        running = start_built_program(call);
        player = running.pid;
    }

    // The exit status once the player ended within `seconds`, else -1.
    int finish(double seconds)
    {
        ProgramResult result = finish_built_program(running, seconds);
        player = 0;
        errors = result.standard_error;
        if (!result.finished)
            return -1;
        return result.signal ? 128 + result.signal : result.status;
    }

    std::vector<std::string> registry() const
    {
        std::vector<std::string> names;
        if (DIR* directory = opendir((root + "/residency").c_str())) {
            while (dirent* entry = readdir(directory))
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            closedir(directory);
        }
        return names;
    }

    std::string marker() const { return "TAVRIX_WINDOW_TEST=" + root; }

    // Live processes started by this run: the player, and what it left resident.
    std::vector<pid_t> marked_processes() const
    {
        std::vector<pid_t> found;
        DIR* proc = opendir("/proc");
        if (!proc)
            return found;
        std::string needle = marker();
        while (dirent* entry = readdir(proc)) {
            pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0 || pid == getpid())
                continue;
            std::string environment = read_text_file("/proc/" + std::string(entry->d_name) + "/environ");
            std::string status = read_text_file("/proc/" + std::string(entry->d_name) + "/status");
            bool zombie = status.find("State:\tZ") != std::string::npos;
            if (!zombie && environment.find(needle + '\0') != std::string::npos)
                found.push_back(pid);
        }
        closedir(proc);
        return found;
    }

    std::string events() const { return read_text_file(root + "/events.log"); }
    // What the player wrote to its standard error, once it has ended.
    std::string diagnostics() const { return errors; }

    std::string root;
    RunningProgram running;
    pid_t player = 0;
    std::string errors;
};

TEST_F(WindowPlayer, ClosingTheWindowRunsThePlayersOwnShutdown)
{
    if (access(japanese_font_path, R_OK) != 0 && access(general_font_path, R_OK) != 0)
        GTEST_SKIP() << "the unifont package is not installed (" << japanese_font_path << ")";
    start({});
    // The window is up once the panel went full screen and SDL's video took the terminate signal.
    ASSERT_TRUE(wait_until([&] {
        return events().find("full-screen\ton") != std::string::npos && catches_signal(player, SIGTERM);
    })) << events()
        << diagnostics();
    kill(player, SIGTERM);  // SDL turns it into the same quit event as the window's close button
    EXPECT_EQ(finish(15), 0) << events() << diagnostics();
    std::string log = events();
    std::size_t mouse_release = log.find("MOUSE.COM\t/r");
    std::size_t driver_release = log.find("TOLMA.COM\t/r");
    std::size_t full_screen_off = log.find("full-screen\toff");
    EXPECT_NE(full_screen_off, std::string::npos) << log;
    EXPECT_NE(mouse_release, std::string::npos) << log;
    EXPECT_NE(driver_release, std::string::npos) << log;
    EXPECT_NE(log.find("end\t0"), std::string::npos) << log;
    EXPECT_TRUE(wait_until([&] { return registry().empty(); }));
    EXPECT_TRUE(wait_until([&] { return marked_processes().empty(); }));
}

TEST_F(WindowPlayer, MissingFontFallsBackToHeadlessWithAClearMessage)
{
    write_text(root + "/power.scn", "at 2 key Esc\n");
    start({"PC98_WINDOW_FONT=" + root + "/no-font.hex", "PC98_SCENARIO=" + root + "/power.scn"});
    EXPECT_EQ(finish(15), 0) << events() << diagnostics();
    std::string messages = diagnostics();
    EXPECT_NE(messages.find("window front: the font is missing"), std::string::npos) << messages;
    EXPECT_NE(messages.find("unifont"), std::string::npos) << messages;
    EXPECT_NE(messages.find("running headless instead"), std::string::npos) << messages;
    EXPECT_NE(events().find("input\t"), std::string::npos) << events();
    EXPECT_TRUE(wait_until([&] { return registry().empty(); }));
    EXPECT_TRUE(wait_until([&] { return marked_processes().empty(); }));
}

// An X display number on this host whose TCP port (6000 + number) refuses a connection, or
// listens without ever answering when `listening` is set (its socket in `listener`); -1 if none.
int local_display(bool listening, int& listener)
{
    constexpr int x_display_base_port = 6000;
    for (int number = 50; number < 100; ++number) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(x_display_base_port + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool refused = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
        close(probe);
        if (!refused)
            continue;
        if (!listening)
            return number;
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 4) == 0)
            return number;  // connections wait in the backlog: the X handshake never gets an answer
        close(listener);
        listener = -1;
    }
    return -1;
}

// No window can be shown: the run goes on headless (no terminal here), and one line says why.
TEST_F(WindowPlayer, WithoutADisplayTheRunGoesOnHeadless)
{
    struct Case {
        const char* name;
        const char* display;  // "refused" or "silent": a local display of that kind
        const char* reason;
    };
    // clang-format off
    const Case cases[] = {
        {"no DISPLAY", "", "no display to show a window on"},
        {"a display that refuses", "refused", "cannot be opened"},
        {"a display that never answers", "silent", "did not answer within a second"},
    };
    // clang-format on
    write_text(root + "/power.scn", "at 2 key Esc\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int listener = -1;
        std::string display;
        if (*c.display) {
            int number = local_display(std::string(c.display) == "silent", listener);
            ASSERT_GE(number, 0) << "no free local display number";
            display = "127.0.0.1:" + std::to_string(number);
        }
        start({"DISPLAY=" + display, "WAYLAND_DISPLAY=", "PC98_SCENARIO=" + root + "/power.scn"}, "");
        EXPECT_EQ(finish(15), 0) << events() << diagnostics();
        if (listener >= 0)
            close(listener);
        std::string messages = diagnostics();
        std::size_t line = messages.find("window front: ");
        ASSERT_NE(line, std::string::npos) << messages;
        EXPECT_NE(messages.find(c.reason), std::string::npos) << messages;
        EXPECT_NE(messages.find("running headless instead"), std::string::npos) << messages;
        EXPECT_EQ(messages.find("window front: ", line + 1), std::string::npos) << "one line: " << messages;
        EXPECT_EQ(messages.find("XDG_RUNTIME_DIR"), std::string::npos) << messages;
        EXPECT_NE(events().find("input\t"), std::string::npos) << events();
        EXPECT_TRUE(wait_until([&] { return registry().empty(); }));
        EXPECT_TRUE(wait_until([&] { return marked_processes().empty(); }));
    }
}

}
