/*
 * Runs a function in a forked child and collects what it writes to a pipe, until the pipe ends or
 * the time is up. The child puts itself under the decoding limits before it starts the work, and
 * keeps its own messages apart from what libraries print. The parent reads first and reaps
 * afterwards, killing the child only when the deadline came before the pipe's end.
 */
#include "host/music_driver/contained_work.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/music_driver/decoding_limits.h"

namespace {

constexpr size_t longest_text = 1 << 20;

// Reads the child's text until it exits (the pipe's end) or the deadline; false at the deadline.
bool read_until_end(int descriptor, std::string& text, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // The milliseconds left were rounded down, so one is added: with 250.6 left the poll waits
        // 251 and does not wake just short of the deadline.
        pollfd readable{descriptor, POLLIN, 0};
        int ready = ::poll(&readable, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        char piece[4096];
        ssize_t got = ::read(descriptor, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        // Beyond the limit the text is still read but dropped, since a child facing a full pipe
        // would block. The last piece kept may pass the limit by up to 4095 bytes.
        if (text.size() < longest_text)
            text.append(piece, static_cast<size_t>(got));
    }
}

// The child's standard error goes nowhere; its messages go where that went.
std::FILE* messages_apart()
{
    // The copy must be made before descriptor 2 is pointed at /dev/null, or the way to the real
    // error stream would be lost.
    int messages = ::dup(STDERR_FILENO);
    int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (messages < 0 || nowhere < 0)
        return stderr;
    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
    std::FILE* stream = ::fdopen(messages, "w");
    // Unbuffered, so a message is out at once and is not lost when the child crashes after it.
    if (stream != nullptr)
        std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream != nullptr ? stream : stderr;
}

}  // namespace

ContainedResult run_contained(const std::function<int(int text_descriptor, std::FILE* messages)>& work, double seconds)
{
    ContainedResult result;
    int text[2];
    if (::pipe2(text, O_CLOEXEC) != 0)
        return result;
    std::fflush(nullptr);  // nothing buffered is written twice
    // Taken before the fork for the child to compare: an orphan is given another parent, so
    // getppid then differs.
    pid_t parent = ::getpid();
    pid_t child = ::fork();
    if (child < 0) {
        ::close(text[0]);
        ::close(text[1]);
        return result;
    }
    if (child == 0) {
        ::close(text[0]);
        limit_decoding_process();
        if (::getppid() != parent)
            ::_exit(1);  // music-render ended before the limits held
        int status = work(text[1], messages_apart());
        // _exit flushes no streams, and it also skips the exit handlers and static destructors
        // inherited from the parent.
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(text[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(seconds));
    // The pipe ends only when no write end is open, which is why the parent has closed its own
    // before reading.
    bool ended = read_until_end(text[0], result.text, deadline);
    ::close(text[0]);
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    // Reaps the child in both cases, so no zombie stays behind; a signal to the parent only
    // repeats the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.finished = ended && WIFEXITED(status);
    // A killed child also gives 0 here, so the status means something only when `finished` is
    // true.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    return result;
}
