// posix_spawn of the decoder program with its three descriptors; SIGKILL and waitpid at its end.
#include "host/music_driver/decoder_process.h"

#include "host/music_driver/driver_wire.h"

#include <cerrno>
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
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
}

}  // namespace

bool start_decoder(const char* resident_directory, DecoderProcess& decoder)
{
    decoder = DecoderProcess{};
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) return false;
    int request[2];
    if (::pipe2(request, O_CLOEXEC) != 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    decoder.request = request[1];
    int memory = create_ring_memory();
    decoder.status = status[0];
    decoder.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    decoder.ring = memory >= 0 ? map_ring(memory) : nullptr;
    std::string program = std::string(resident_directory) + "/" + decoder_program_name;
    std::vector<std::string> words = {decoder_program_name, std::to_string(::getpid())};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    bool started = false;
    if (decoder.wake >= 0 && decoder.ring != nullptr) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, status[1], decoder_status_descriptor);
        posix_spawn_file_actions_adddup2(&actions, memory, decoder_ring_descriptor);
        posix_spawn_file_actions_adddup2(&actions, decoder.wake, decoder_wake_descriptor);
        posix_spawn_file_actions_adddup2(&actions, request[0], decoder_request_descriptor);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);  // the resident blocks its ending signals
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&defaults, number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        started = posix_spawn(&decoder.pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ::close(status[1]);
    ::close(request[0]);
    if (memory >= 0) ::close(memory);
    if (!started) {
        decoder.pid = -1;
        end_decoder(decoder);
    }
    return started;
}

bool send_song_request(DecoderProcess& decoder, const SongRequest& request)
{
    std::string line = decoder_request_line(request) + "\n";
    bool sent = decoder.request >= 0 && !decoder_exited(decoder)
                && ::write(decoder.request, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close_descriptor(decoder.request);
    return sent;
}

void end_decoder(DecoderProcess& decoder)
{
    if (decoder.pid > 0) {
        ::kill(decoder.pid, SIGKILL);
        while (::waitpid(decoder.pid, nullptr, 0) < 0 && errno == EINTR) {}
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
    if (decoder.pid <= 0) return true;
    if (::waitpid(decoder.pid, nullptr, WNOHANG) != decoder.pid) return false;
    decoder.pid = -1;
    return true;
}
