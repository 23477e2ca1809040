// Fork, detach and a one-byte ready report through a pipe.
#include "host/music_driver/background_start.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int first_inherited_descriptor = background_ready_descriptor;

void detach_descriptors(int ready_descriptor)
{
    int null_device = ::open("/dev/null", O_RDWR);
    if (null_device >= 0) {
        for (int standard = 0; standard <= 2; ++standard)
            ::dup2(null_device, standard);
    }
    // The ready pipe moves to the first descriptor after stdio; everything else inherited goes.
    if (ready_descriptor != first_inherited_descriptor) {
        ::dup2(ready_descriptor, first_inherited_descriptor);
    }
    ::fcntl(first_inherited_descriptor, F_SETFD, 0);
    ::close_range(first_inherited_descriptor + 1, ~0U, 0);
}

}  // namespace

void send_background_answer(int result)
{
    unsigned char answer = static_cast<unsigned char>(result);
    ssize_t written = ::write(first_inherited_descriptor, &answer, 1);
    (void)written;
    ::close(first_inherited_descriptor);
}

int start_background(const BackgroundStart& start, pid_t& pid)
{
    pid = -1;
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return background_no_answer;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return background_no_answer;
    }
    if (child == 0) {
        ::close(ready[0]);
        ::setsid();
        signal(SIGPIPE, SIG_IGN);
        detach_descriptors(ready[1]);
        int result = start.settle(start.context);
        send_background_answer(result);
        if (result <= start.keep_running_below && start.live != nullptr)
            start.live(start.context);
        std::_Exit(0);
    }
    ::close(ready[1]);
    pollfd waiting{ready[0], POLLIN, 0};
    int polled;
    do
        polled = ::poll(&waiting, 1, start.ready_timeout_seconds * 1000);
    while (polled < 0 && errno == EINTR);
    unsigned char answer = background_no_answer;
    ssize_t got = polled > 0 ? ::read(ready[0], &answer, 1) : 0;
    ::close(ready[0]);
    if (got != 1) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return background_no_answer;
    }
    if (answer > start.keep_running_below) {
        ::waitpid(child, nullptr, 0);
        return answer;
    }
    pid = child;
    return answer;
}
