#include "host/common/resident_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "machine/process/residency.h"

namespace {

volatile sig_atomic_t release_requested = 0;

void on_release_signal(int)
{
    release_requested = 1;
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
    struct sigaction action { };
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

pid_t start_resident_part(std::uint16_t paragraphs, const char* program, const char* services,
                          const ResidentHooks& hooks)
{
    pid_t resident = stay_resident(paragraphs, program, services);
    if (resident == 0) {
        // Standard streams are on /dev/null already; nothing else of the starter's stays open.
        ::close_range(STDERR_FILENO + 1, ~0U, 0);
        live_until_released(hooks);
    }
    return resident;
}

bool end_resident_part(pid_t pid, double wait_seconds)
{
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
        return false;
    const long step_nanoseconds = 10'000'000;
    for (double waited = 0; waited < wait_seconds; waited += 0.01) {
        // Our own child (tests) is reaped here; anyone else's is reaped by its parent or init.
        ::waitpid(pid, nullptr, WNOHANG);
        if (!process_start_time(pid))  // gone, or a zombie that holds nothing any more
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
