#include "host/common/resident_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

volatile sig_atomic_t release_requested = 0;

void on_release_signal(int)
{
    release_requested = 1;
}

// Every descriptor but `keep` is closed and stdio points to /dev/null.
void detach_descriptors(int keep)
{
    std::vector<int> open_descriptors;
    if (DIR* directory = opendir("/proc/self/fd")) {
        int own = dirfd(directory);
        while (dirent* entry = readdir(directory)) {
            int descriptor = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && descriptor > 2 && descriptor != keep && descriptor != own)
                open_descriptors.push_back(descriptor);
        }
        closedir(directory);
    }
    for (int descriptor : open_descriptors)
        ::close(descriptor);
    int null_device = ::open("/dev/null", O_RDWR);
    if (null_device >= 0) {
        for (int standard = 0; standard <= 2; ++standard)
            ::dup2(null_device, standard);
        if (null_device > 2)
            ::close(null_device);
    }
}

// Gone, or a zombie nobody has reaped yet: either way it holds nothing any more.
bool process_gone(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* stat = std::fopen(path, "r");
    if (!stat)
        return true;
    char state = '?';
    int matched = std::fscanf(stat, "%*d (%*[^)]) %c", &state);
    std::fclose(stat);
    return matched == 1 && (state == 'Z' || state == 'X');
}

[[noreturn]] void live_until_released(const ResidentHooks& hooks)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGALRM);
    sigaddset(&blocked, SIGHUP);
    sigaddset(&blocked, SIGINT);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    struct sigaction action {};
    action.sa_handler = on_release_signal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGALRM, SIGHUP, SIGINT})
        sigaction(number, &action, nullptr);
    alarm(static_cast<unsigned>(hooks.safety_timeout_seconds > 0 ? hooks.safety_timeout_seconds : 1));
    sigset_t waiting;
    sigemptyset(&waiting);
    while (!release_requested)
        sigsuspend(&waiting);
    if (hooks.leave)
        hooks.leave(hooks.context);
    std::_Exit(0);
}

}

pid_t start_resident_part(const ResidentHooks& hooks)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return -1;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return -1;
    }
    if (child == 0) {
        ::close(ready[0]);
        ::setsid();
        detach_descriptors(ready[1]);
        char settled = hooks.settle(hooks.context) ? 1 : 0;
        ssize_t written = ::write(ready[1], &settled, 1);
        (void)written;
        ::close(ready[1]);
        if (!settled)
            std::_Exit(1);
        live_until_released(hooks);
    }
    ::close(ready[1]);
    char settled = 0;
    ssize_t got;
    do
        got = ::read(ready[0], &settled, 1);
    while (got < 0 && errno == EINTR);
    ::close(ready[0]);
    if (got != 1 || !settled) {
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

bool end_resident_part(pid_t pid, double wait_seconds)
{
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
        return false;
    const long step_nanoseconds = 10'000'000;
    for (double waited = 0; waited < wait_seconds; waited += 0.01) {
        // Our own child (tests) is reaped here; anyone else's is reaped by its parent or init.
        ::waitpid(pid, nullptr, WNOHANG);
        if (process_gone(pid))
            return true;
        timespec step{0, step_nanoseconds};
        nanosleep(&step, nullptr);
    }
    return false;
}

int safety_timeout_from_environment(int default_seconds)
{
    const char* text = std::getenv("DOUBLE_TIMEOUT");
    if (!text || !*text)
        return default_seconds;
    int seconds = std::atoi(text);
    return seconds > 0 ? seconds : default_seconds;
}
