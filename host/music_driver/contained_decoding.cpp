// Reads a decoder's ring as the audio output does, but as fast as it fills: while the ring is
// empty the reader looks again each millisecond, or at once when the decoder's status pipe shows
// that it has ended.
#include "host/music_driver/contained_decoding.h"

#include "host/music_driver/driver_wire.h"

#include <poll.h>
#include <unistd.h>

namespace {

constexpr int empty_ring_wait_milliseconds = 1;

int milliseconds_until(ContainedDecoding::Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ContainedDecoding::Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(left.count()) + 1;
}

}  // namespace

ContainedDecoding::~ContainedDecoding()
{
    end_decoder(decoder_);
}

SongOpenResult ContainedDecoding::open(const SongRequest& request)
{
    std::string directory = own_program_directory();
    started_ = start_decoder(directory.c_str(), decoder_);
    if (!started_ || !send_song_request(decoder_, request)) {
        end_decoder(decoder_);
        end_ = DecodingEnd::failed;
        return started_ ? SongOpenResult::not_playable : SongOpenResult::not_enough_memory;
    }
    auto deadline = Clock::now() +
                    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(decoder_answer_seconds));
    char message[longest_decoder_status];
    ssize_t got = -1;
    for (;;) {
        pollfd answer{decoder_.status, POLLIN, 0};
        int ready = ::poll(&answer, 1, milliseconds_until(deadline));
        if (ready > 0)
            got = ::read(decoder_.status, message, sizeof message);
        if (ready > 0 || Clock::now() >= deadline)
            break;
    }
    last_frames_ = Clock::now();
    // The decoder writes its status in one piece, so one read takes all of it.
    DecoderStatus status = read_decoder_status(got > 0 ? std::string(message, static_cast<size_t>(got)) : "");
    notices_ = status.notices;
    if (status.result == SongOpenResult::ok)
        return SongOpenResult::ok;
    end_decoder(decoder_);
    end_ = DecodingEnd::failed;
    return status.result;
}

void ContainedDecoding::wake_when_sleeping()
{
    DecodedRing& ring = *decoder_.ring;
    if (ring.sleeping.load(std::memory_order_seq_cst) == 0 || ring_room(ring) < ring_frames / 2)
        return;
    std::uint64_t one = 1;
    ssize_t written = ::write(decoder_.wake, &one, sizeof one);
    (void)written;
}

// True once the decoder has exited; waits for that at most `wait_milliseconds`.
bool ContainedDecoding::decoder_gone(int wait_milliseconds)
{
    pollfd status{decoder_.status, POLLIN, 0};
    if (::poll(&status, 1, wait_milliseconds) <= 0)
        return false;
    char byte;
    return ::read(decoder_.status, &byte, 1) <= 0;
}

int ContainedDecoding::take(int16_t* stereo, int frames, Clock::time_point deadline)
{
    auto stall_limit = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(decoder_answer_seconds));
    while (end_ == DecodingEnd::going_on) {
        int got = ring_take(*decoder_.ring, stereo, frames);
        if (got > 0) {
            last_frames_ = Clock::now();
            wake_when_sleeping();
            return got;
        }
        // The ring is empty: the song is over, or its next frames are still being decoded.
        if (decoder_.ring->finished.load(std::memory_order_acquire) != 0) {
            if (ring_readable(*decoder_.ring) == 0)
                end_ = DecodingEnd::finished;
        } else if (Clock::now() >= deadline) {
            end_ = DecodingEnd::late;
        } else if (Clock::now() - last_frames_ > stall_limit) {
            end_ = DecodingEnd::stalled;
        } else if (decoder_gone(empty_ring_wait_milliseconds) && ring_readable(*decoder_.ring) == 0) {
            end_ = decoder_.ring->finished.load(std::memory_order_acquire) != 0 ? DecodingEnd::finished
                                                                                : DecodingEnd::failed;
        }
    }
    end_decoder(decoder_);
    return 0;
}
