#include "tests/fronts/tmux_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

int run_and_collect(const std::vector<std::string>& arguments, std::string* output,
                    const std::vector<std::string>& environment)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return -1;
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        int null_fd = ::open("/dev/null", 0);
        if (null_fd >= 0)
            dup2(null_fd, STDIN_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        for (const std::string& assignment : environment)
            putenv(const_cast<char*>(assignment.c_str()));
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipe_ends[1]);
    std::string collected;
    char buffer[4096];
    ssize_t length;
    while ((length = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        collected.append(buffer, static_cast<std::size_t>(length));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (output)
        *output = collected;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

namespace {

std::vector<std::string> tmux(const TmuxServer& server, std::vector<std::string> rest)
{
    std::vector<std::string> arguments = {"tmux", "-u", "-L", server.socket, "-f", "/dev/null"};
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return arguments;
}

std::string target(const TmuxServer& server)
{
    return server.session + ":0.0";
}

}

bool tmux_start(TmuxServer& server, int width, int height, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment)
{
    std::vector<std::string> command = tmux(server, {"start-server", ";", "set-option", "-g", "remain-on-exit", "on",
                                                     ";", "new-session", "-d", "-s", server.session, "-x",
                                                     std::to_string(width), "-y", std::to_string(height)});
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> tmux_environment = environment;
    tmux_environment.push_back("LANG=C.UTF-8");
    tmux_environment.push_back("TERM=xterm");
    server.running = run_and_collect(command, nullptr, tmux_environment) == 0;
    return server.running;
}

void tmux_stop(TmuxServer& server)
{
    if (!server.running)
        return;
    run_and_collect(tmux(server, {"kill-server"}));
    server.running = false;
    // The socket stays behind when the server ends while its last pane is gone.
    const char* directory = std::getenv("TMUX_TMPDIR");
    std::string socket = std::string(directory && *directory ? directory : "/tmp") + "/tmux-" +
                         std::to_string(getuid()) + "/" + server.socket;
    unlink(socket.c_str());
}

std::string tmux_capture(const TmuxServer& server, bool escapes)
{
    std::string screen;
    std::vector<std::string> rest = {"capture-pane", "-p", "-t", target(server)};
    if (escapes)
        rest.push_back("-e");
    run_and_collect(tmux(server, rest), &screen);
    return screen;
}

void tmux_send_keys(const TmuxServer& server, const std::vector<std::string>& keys, bool literal)
{
    std::vector<std::string> rest = {"send-keys", "-t", target(server)};
    if (literal)
        rest.push_back("-l");
    rest.insert(rest.end(), keys.begin(), keys.end());
    run_and_collect(tmux(server, rest));
}

void tmux_send_bytes(const TmuxServer& server, const std::string& bytes)
{
    std::vector<std::string> rest = {"send-keys", "-t", target(server), "-H"};
    for (unsigned char byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        rest.push_back(hex);
    }
    run_and_collect(tmux(server, rest));
}

std::string tmux_pane_format(const TmuxServer& server, const std::string& format)
{
    std::string value;
    run_and_collect(tmux(server, {"display-message", "-p", "-t", target(server), format}), &value);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value;
}

void tmux_resize(const TmuxServer& server, int width, int height)
{
    run_and_collect(tmux(
        server, {"resize-window", "-t", server.session, "-x", std::to_string(width), "-y", std::to_string(height)}));
}

std::string mouse_report(int column, int row, bool press)
{
    return "\x1b[<0;" + std::to_string(column + 1) + ";" + std::to_string(row + 1) + (press ? "M" : "m");
}
