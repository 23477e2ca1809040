#include "quenda_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "scratch_files.h"
#include "tests/support/built_paths.h"

extern char** environ;

namespace {

constexpr int hang_limit_milliseconds = 60000;
constexpr int poll_milliseconds = 2;

[[noreturn]] void run_child(const QuendaLaunch& launch, const std::string& stem)
{
    int input = open((stem + ".in").c_str(), O_RDONLY);
    int output = open((stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int error = open((stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || error < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(error, STDERR_FILENO) < 0 || chdir(launch.directory.c_str()) != 0)
        _exit(126);
    if (launch.user != static_cast<uid_t>(-1) &&
        (setgroups(0, nullptr) != 0 || setgid(launch.group) != 0 || setuid(launch.user) != 0))
        _exit(125);
    setenv("PC98_FRONT", "headless", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("XDG_RUNTIME_DIR");
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(built::quenda)};
    for (const std::string& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execve(built::quenda, argv.data(), environ);
    _exit(127);
}

}

QuendaProcess::QuendaProcess(const QuendaLaunch& launch, const std::string& output_stem) : stem_(output_stem)
{
    write_bytes(stem_ + ".in", launch.keys);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0)
        run_child(launch, stem_);
}

QuendaProcess::~QuendaProcess()
{
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (const char* suffix : {".in", ".out", ".err"})
        unlink((stem_ + suffix).c_str());
}

std::string QuendaProcess::output_so_far() const
{
    return read_bytes(stem_ + ".out");
}

void QuendaProcess::send(int signal_number) const
{
    kill(pid_, signal_number);
}

int QuendaProcess::wait()
{
    if (status_ >= 0)
        return status_;
    // A run that has not ended by then hangs: it is stopped so the test fails instead of waiting forever.
    int wait_status = 0;
    for (int waited = 0; waitpid(pid_, &wait_status, WNOHANG) == 0; waited += poll_milliseconds) {
        if (waited >= hang_limit_milliseconds) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &wait_status, 0);
            return status_ = hung;
        }
        usleep(poll_milliseconds * 1000);
    }
    status_ = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return status_;
}

std::string QuendaProcess::standard_output() const
{
    return read_bytes(stem_ + ".out");
}

std::string QuendaProcess::standard_error() const
{
    return read_bytes(stem_ + ".err");
}
