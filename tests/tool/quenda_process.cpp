#include "quenda_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "scratch_files.h"
#include "tests/support/built_paths.h"

extern char** environ;

namespace {

constexpr int hang_limit_milliseconds = 60000;
constexpr int poll_milliseconds = 2;

bool make_read_only(const std::string& folder)
{
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// A copy of quenda that `user` can run: in a fresh folder under /tmp that everyone may enter.
std::string program_copy_for(const std::string& folder)
{
    std::string copy = folder + "/quenda";
    std::filesystem::copy_file(built::quenda, copy);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    return copy;
}

[[noreturn]] void run_child(const QuendaLaunch& launch, const std::string& stem, const std::string& program)
{
    int input = open((stem + ".in").c_str(), O_RDONLY);
    int output = open((stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int error = open((stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || error < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(error, STDERR_FILENO) < 0 || chdir(launch.directory.c_str()) != 0)
        _exit(126);
    if (!launch.read_only_folder.empty() && !make_read_only(launch.read_only_folder))
        _exit(QuendaProcess::no_read_only_folder);
    if (launch.user != static_cast<uid_t>(-1) &&
        (setgroups(0, nullptr) != 0 || setgid(launch.group) != 0 || setuid(launch.user) != 0))
        _exit(125);
    setenv("PC98_FRONT", "headless", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("XDG_RUNTIME_DIR");
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execve(program.c_str(), argv.data(), environ);
    _exit(127);
}

}

std::string why_unreachable(uid_t user, const std::string& path)
{
    if (user == 0 || user == static_cast<uid_t>(-1))
        return "";
    std::filesystem::path folder = std::filesystem::absolute(path);
    for (; !folder.empty(); folder = folder.parent_path()) {
        struct stat status;
        if (stat(folder.c_str(), &status) == 0 && status.st_uid != user && !(status.st_mode & S_IXOTH))
            return folder.string() + " may not be entered by others, so user " + std::to_string(user) +
                   " cannot reach " + path;
        if (folder == folder.root_path())
            break;
    }
    return "";
}

QuendaProcess::QuendaProcess(const QuendaLaunch& launch, const std::string& output_stem) : stem_(output_stem)
{
    write_bytes(stem_ + ".in", launch.keys);
    std::string program = built::quenda;
    if (launch.user != static_cast<uid_t>(-1)) {
        char pattern[] = "/tmp/quenda-program-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot make a folder for the program");
        program_folder_ = pattern;
        std::filesystem::permissions(program_folder_, std::filesystem::perms(0755));
        program = program_copy_for(program_folder_);
    }
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0)
        run_child(launch, stem_, program);
}

QuendaProcess::~QuendaProcess()
{
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (const char* suffix : {".in", ".out", ".err"})
        unlink((stem_ + suffix).c_str());
    if (!program_folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(program_folder_, ignored);
    }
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
