// SIGTERM, a bounded wait for the process to go, SIGKILL as the last resort.
#include "host/music_driver/resident_release.h"

#include <cerrno>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>

#include "host/common/resident_registry.h"
#include "host/music_driver/owner_watch.h"

namespace {

constexpr int polls_before_forcing = 300;  // 3 s in steps of 10 ms
constexpr long poll_step_nanoseconds = 10'000'000;

bool wait_until_gone(pid_t pid)
{
    for (int poll = 0; poll < polls_before_forcing; ++poll) {
        ::waitpid(pid, nullptr, WNOHANG);  // reaps it when the caller is its parent (tests)
        if (start_time_of_process(pid) == 0)
            return true;
        timespec step{0, poll_step_nanoseconds};
        nanosleep(&step, nullptr);
    }
    return false;
}

}  // namespace

bool end_resident_process(pid_t pid)
{
    if (pid <= 1)
        return false;
    bool gone = ::kill(pid, SIGTERM) != 0 && errno == ESRCH;
    if (!gone)
        gone = wait_until_gone(pid);
    if (!gone) {
        ::kill(pid, SIGKILL);
        gone = wait_until_gone(pid);
    }
    release_block_of(pid);
    return gone;
}

int ending_signal_descriptor()
{
    sigset_t ending;
    sigemptyset(&ending);
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&ending, number);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    return signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
}
