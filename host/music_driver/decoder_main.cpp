// The decoder program: readies its decoders, waits for its one song, opens it, says how that
// went, then keeps the ring filled until the song ends or the resident driver ends it. It limits
// itself first, so a song that wants memory without end fails here instead of starving the machine.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <poll.h>
#include <sstream>
#include <string>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "host/music_driver/decoder_process.h"

namespace {

constexpr rlim_t address_space_limit = 1024L * 1024 * 1024;
// AddressSanitizer maps terabytes of shadow memory up front, so a build with it leaves the bound
// to the sanitizer's own allocator.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif
constexpr size_t request_line_limit = 8192;

void limit_this_process(pid_t resident)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != resident) std::_Exit(1);  // the resident ended before we were ready
    if (!address_sanitizer) {
        rlimit memory {address_space_limit, address_space_limit};
        setrlimit(RLIMIT_AS, &memory);
    }
    rlimit no_core {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    close_range(decoder_request_descriptor + 1, ~0U, 0);
}

void send_status(SongOpenResult result)
{
    auto byte = static_cast<unsigned char>(result);
    ssize_t written = write(decoder_status_descriptor, &byte, 1);
    (void)written;
}

// Waits until the output has taken enough for a piece; false when nobody will wake us.
bool wait_for_room(DecodedRing& ring)
{
    while (ring_room(ring) < decode_piece_frames) {
        ring.sleeping.store(1, std::memory_order_seq_cst);
        if (ring_room(ring) >= decode_piece_frames) break;
        pollfd waiting {decoder_wake_descriptor, POLLIN, 0};
        if (poll(&waiting, 1, -1) < 0 && errno != EINTR) return false;
        if (waiting.revents & (POLLERR | POLLNVAL)) return false;
        std::uint64_t count = 0;
        ssize_t got = read(decoder_wake_descriptor, &count, sizeof count);
        (void)got;
    }
    ring.sleeping.store(0, std::memory_order_relaxed);
    return true;
}

// The request line: number given, music number, loop, interpolation taps, then the path.
bool read_request(SongRequest& request)
{
    std::string line;
    char character;
    while (line.size() < request_line_limit) {
        ssize_t got = read(decoder_request_descriptor, &character, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1) return false;
        if (character == '\n') break;
        line.push_back(character);
    }
    std::istringstream words(line);
    int number_given = 0, loop = 0;
    words >> number_given >> request.music_number >> loop >> request.interpolation_taps;
    words.get();
    std::getline(words, request.host_path);
    request.number_given = number_given == 1;
    request.loop = loop == 1;
    return static_cast<bool>(words) || !request.host_path.empty();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != decoder_argument_count) return 1;
    limit_this_process(static_cast<pid_t>(std::atol(argv[1])));
    DecodedRing* ring = map_ring(decoder_ring_descriptor);
    if (ring == nullptr) return 1;
    prepare_decoders();
    SongRequest request;
    if (!read_request(request)) return 0;
    OpenedSong song = open_song(request);
    if (song.result != SongOpenResult::ok) {
        send_status(song.result);
        return 0;
    }
    std::vector<std::int16_t> piece(static_cast<size_t>(decode_piece_frames) * 2);
    bool answered = false;
    for (;;) {
        int rendered = song.decoder->render(piece.data(), decode_piece_frames);
        rendered = rendered < 0 ? 0 : (rendered > decode_piece_frames ? decode_piece_frames : rendered);
        ring_put(*ring, piece.data(), rendered);
        bool ended = rendered < decode_piece_frames;
        if (ended) ring->finished.store(1, std::memory_order_release);
        if (!answered) send_status(SongOpenResult::ok);  // its first piece is there to be heard
        answered = true;
        if (ended || !wait_for_room(*ring)) return 0;
    }
}
