// posix_spawn with a deadline.
#include "bench/music/driver_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern "C" char** environ;

int run_driver(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
               double timeout_seconds)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = -1;
    int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    double deadline = now_seconds() + timeout_seconds;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (now_seconds() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        pause_milliseconds(1);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
