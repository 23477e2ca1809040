// The decoder program: readies its decoders, waits for its one song, opens it, says how that
// went, then keeps the ring filled until the song ends or the resident driver ends it. It limits
// itself first, so a song that wants memory without end fails here instead of starving the machine.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <poll.h>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/music_driver/code_pages.h"
#include "host/music_driver/decoder_process.h"
#include "host/music_driver/decoding_limits.h"
#include "host/music_driver/driver_wire.h"

namespace {

constexpr size_t request_line_limit = 8192;

void limit_this_process(pid_t resident)
{
    limit_decoding_process();
    if (getppid() != resident)
        std::_Exit(1);  // the resident ended before we were ready
    close_range(decoder_request_descriptor + 1, ~0U, 0);
}

void send_status(SongOpenResult result, const std::vector<std::string>& notices = {})
{
    std::string message = decoder_status_message(result, notices);
    ssize_t written = write(decoder_status_descriptor, message.data(), message.size());
    (void)written;
}

// Waits until the output has taken enough for a piece; false when nobody will wake us.
bool wait_for_room(DecodedRing& ring)
{
    while (ring_room(ring) < decode_piece_frames) {
        ring.sleeping.store(1, std::memory_order_seq_cst);
        if (ring_room(ring) >= decode_piece_frames)
            break;
        pollfd waiting{decoder_wake_descriptor, POLLIN, 0};
        if (poll(&waiting, 1, -1) < 0 && errno != EINTR)
            return false;
        if (waiting.revents & (POLLERR | POLLNVAL))
            return false;
        std::uint64_t count = 0;
        ssize_t got = read(decoder_wake_descriptor, &count, sizeof count);
        (void)got;
    }
    ring.sleeping.store(0, std::memory_order_relaxed);
    return true;
}

bool read_request(SongRequest& request)
{
    std::string line;
    char character;
    while (line.size() < request_line_limit) {
        ssize_t got = read(decoder_request_descriptor, &character, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            return false;
        if (character == '\n')
            break;
        line.push_back(character);
    }
    std::optional<SongRequest> read = read_decoder_request_line(line);
    if (!read)
        return false;
    request = *read;
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != decoder_argument_count)
        return 1;
    limit_this_process(static_cast<pid_t>(std::atol(argv[1])));
    DecodedRing* ring = map_ring(decoder_ring_descriptor);
    if (ring == nullptr)
        return 1;
    prepare_decoders();
    release_code_pages();  // while it waits, perhaps long, for its song
    SongRequest request;
    if (!read_request(request))
        return 0;
    OpenedSong song = open_song(request);
    if (song.result != SongOpenResult::ok) {
        send_status(song.result, song.notices);
        return 0;
    }
    std::vector<std::int16_t> piece(static_cast<size_t>(decode_piece_frames) * 2);
    bool answered = false;
    for (;;) {
        int rendered = song.decoder->render(piece.data(), decode_piece_frames);
        rendered = rendered < 0 ? 0 : (rendered > decode_piece_frames ? decode_piece_frames : rendered);
        ring_put(*ring, piece.data(), rendered);
        bool ended = rendered < decode_piece_frames;
        if (ended)
            ring->finished.store(1, std::memory_order_release);
        if (!answered) {
            send_status(SongOpenResult::ok, song.notices);  // its first piece is there to be heard
            // What only the opening needed goes back: memory (the file's bytes among it) and code.
            malloc_trim(0);
            release_code_pages();
        }
        answered = true;
        if (ended || !wait_for_room(*ring))
            return 0;
    }
}
