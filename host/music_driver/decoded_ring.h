// Decoded sound on its way from a decoder process to the audio output: a ring of stereo frames in
// memory both processes map. The decoder only writes frames and its count; the reader trusts
// neither beyond the bounds it checks, so a broken decoder can spoil the sound, never the reader.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int ring_frames = 32768;  // about 0.74 s ahead of the output at 44.1 kHz

struct DecodedRing {
    std::atomic<std::uint64_t> written;   // frames the decoder has put in, ever
    std::atomic<std::uint64_t> read;      // frames the output has taken, ever
    std::atomic<std::uint32_t> finished;  // the song has ended: nothing follows `written`
    std::atomic<std::uint32_t> sleeping;  // the decoder waits to be woken for more room
    std::int16_t stereo[ring_frames * 2];
};

// A sealed memory file holding one ring: it cannot be shrunk under the reader. -1 on failure.
int create_ring_memory();
// Maps the ring of `memory`; nullptr on failure.
DecodedRing* map_ring(int memory);
void unmap_ring(DecodedRing* ring);

// Reader side: frames that may be taken now (0 when the counts make no sense).
std::uint64_t ring_readable(const DecodedRing& ring);
// Copies up to `frames` frames into `stereo` and hands their room back; returns how many.
int ring_take(DecodedRing& ring, std::int16_t* stereo, int frames);

// Writer side: room for frames now.
std::uint64_t ring_room(const DecodedRing& ring);
// Puts `frames` frames (at most ring_room) in.
void ring_put(DecodedRing& ring, const std::int16_t* stereo, int frames);
