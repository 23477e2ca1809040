// posix_spawn of the decoder program with its three descriptors; SIGKILL and waitpid at its end.
#include "host/music_driver/decoder_process.h"

#include "host/music_driver/driver_wire.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

void close_descriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// The descriptor moved above those the decoder finds open, so that no duplication into them
// overwrites a source before that one is duplicated (a program with few descriptors open gets
// its pipes at 3 to 6).
int above_decoder_descriptors(int descriptor)
{
    if (descriptor < 0 || descriptor > decoder_request_descriptor)
        return descriptor;
    int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, decoder_request_descriptor + 1);
    ::close(descriptor);
    return moved;
}

}  // namespace

std::string own_program_directory()
{
    char own[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", own, sizeof own - 1);
    if (length <= 0)
        return ".";
    std::string path(own, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/'));
}

bool start_decoder(const char* resident_directory, DecoderProcess& decoder)
{
    decoder = DecoderProcess{};
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return false;
    int request[2];
    if (::pipe2(request, O_CLOEXEC) != 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    decoder.request = request[1];
    status[1] = above_decoder_descriptors(status[1]);
    request[0] = above_decoder_descriptors(request[0]);
    int memory = above_decoder_descriptors(create_ring_memory());
    decoder.status = status[0];
    decoder.wake = above_decoder_descriptors(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    decoder.ring = memory >= 0 ? map_ring(memory) : nullptr;
    std::string program = std::string(resident_directory) + "/" + decoder_program_name;
    std::vector<std::string> words = {decoder_program_name, std::to_string(::getpid())};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    bool started = false;
    if (decoder.wake >= 0 && decoder.ring != nullptr && status[1] >= 0 && request[0] >= 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, status[1], decoder_status_descriptor);
        posix_spawn_file_actions_adddup2(&actions, memory, decoder_ring_descriptor);
        posix_spawn_file_actions_adddup2(&actions, decoder.wake, decoder_wake_descriptor);
        posix_spawn_file_actions_adddup2(&actions, request[0], decoder_request_descriptor);
        // It has no console: what its libraries print on their way down goes nowhere.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);  // the resident blocks its ending signals
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
            sigaddset(&defaults, number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        started = posix_spawn(&decoder.pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ::close(status[1]);
    ::close(request[0]);
    if (memory >= 0)
        ::close(memory);
    if (!started) {
        decoder.pid = -1;
        end_decoder(decoder);
    }
    return started;
}

bool send_song_request(DecoderProcess& decoder, const SongRequest& request)
{
    std::string line = decoder_request_line(request) + "\n";
    bool sent = decoder.request >= 0 && !decoder_exited(decoder) &&
                ::write(decoder.request, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close_descriptor(decoder.request);
    return sent;
}

void end_decoder(DecoderProcess& decoder)
{
    if (decoder.pid > 0) {
        ::kill(decoder.pid, SIGKILL);
        while (::waitpid(decoder.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    decoder.pid = -1;
    close_descriptor(decoder.status);
    close_descriptor(decoder.wake);
    close_descriptor(decoder.request);
    unmap_ring(decoder.ring);
    decoder.ring = nullptr;
}

bool decoder_exited(DecoderProcess& decoder)
{
    if (decoder.pid <= 0)
        return true;
    if (::waitpid(decoder.pid, nullptr, WNOHANG) != decoder.pid)
        return false;
    decoder.pid = -1;
    return true;
}
