#include "machine/process/output_pump.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "machine/console/console_services.h"
#include "machine/display/character_set.h"
#include "machine/system/machine.h"

namespace {

constexpr int fallback_poll_milliseconds = 20;
constexpr std::size_t chunk_bytes = 4096;
constexpr std::size_t drain_limit_bytes = 256 * 1024;

// Passes a chunk on, holding back a final lead byte so a double-byte character never splits.
void deliver(Machine& machine, int fd, const char* data, std::size_t length)
{
    std::string& held = machine.process.held_back[fd];
    std::string text = held + std::string(data, length);
    held.clear();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t width = is_shift_jis_lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + width > text.size())
            break;
        i += width;
        end = i;
    }
    held = text.substr(end);
    if (end > 0)
        console_write_program_output(machine, fd, std::string_view(text.data(), end));
}

void flush_held(Machine& machine, int fd)
{
    std::string& held = machine.process.held_back[fd];
    if (!held.empty()) {
        std::string text = held;
        held.clear();
        console_write_program_output(machine, fd, text);
    }
}

// Reads one chunk; false at the end of the stream (or an error), when the descriptor is closed.
bool read_chunk(Machine& machine, int& descriptor, int fd)
{
    char buffer[chunk_bytes];
    ssize_t length = ::read(descriptor, buffer, sizeof buffer);
    if (length > 0) {
        deliver(machine, fd, buffer, static_cast<std::size_t>(length));
        return true;
    }
    if (length < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    ::close(descriptor);
    descriptor = -1;
    return false;
}

void drain_without_blocking(Machine& machine, int& descriptor, int fd)
{
    if (descriptor < 0)
        return;
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    char buffer[chunk_bytes];
    // A background writer that never stops must not keep the run going either.
    for (std::size_t taken = 0; taken < drain_limit_bytes;) {
        ssize_t length = ::read(descriptor, buffer, sizeof buffer);
        if (length > 0) {
            deliver(machine, fd, buffer, static_cast<std::size_t>(length));
            taken += static_cast<std::size_t>(length);
            continue;
        }
        if (length < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(descriptor);
    descriptor = -1;
}

bool child_has_ended(pid_t child, int& status)
{
    pid_t result;
    while ((result = ::waitpid(child, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    return result == child || result < 0;
}

}

int pump_output_until_exit(Machine& machine, StartedProgram& program)
{
    int status = 0;
    int exit_watch = static_cast<int>(::syscall(SYS_pidfd_open, program.process_id, 0));
    bool ended = false;
    while (!ended) {
        pollfd watched[3];
        int count = 0;
        int output_slot = -1, error_slot = -1, exit_slot = -1;
        if (program.output >= 0) {
            output_slot = count;
            watched[count++] = {program.output, POLLIN, 0};
        }
        if (program.error >= 0) {
            error_slot = count;
            watched[count++] = {program.error, POLLIN, 0};
        }
        if (exit_watch >= 0) {
            exit_slot = count;
            watched[count++] = {exit_watch, POLLIN, 0};
        }
        int timeout = exit_watch >= 0 ? -1 : fallback_poll_milliseconds;
        int ready = ::poll(watched, static_cast<nfds_t>(count), timeout);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            if (output_slot >= 0 && watched[output_slot].revents != 0)
                read_chunk(machine, program.output, 1);
            if (error_slot >= 0 && watched[error_slot].revents != 0)
                read_chunk(machine, program.error, 2);
        }
        if ((exit_slot >= 0 && watched[exit_slot].revents != 0) || exit_watch < 0 || ready == 0)
            ended = child_has_ended(program.process_id, status);
    }
    if (exit_watch >= 0)
        ::close(exit_watch);
    drain_without_blocking(machine, program.output, 1);
    drain_without_blocking(machine, program.error, 2);
    flush_held(machine, 1);
    flush_held(machine, 2);
    if (!ended) {
        while (::waitpid(program.process_id, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return status;
}
