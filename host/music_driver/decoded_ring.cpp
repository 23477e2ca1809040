// The ring's memory file and the two sides' copies in and out.
#include "host/music_driver/decoded_ring.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int create_ring_memory()
{
    int memory = memfd_create("decoded-sound", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memory < 0)
        return -1;
    bool ready = ftruncate(memory, sizeof(DecodedRing)) == 0 &&
                 fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0;
    if (!ready) {
        close(memory);
        return -1;
    }
    return memory;
}

DecodedRing* map_ring(int memory)
{
    void* mapped = mmap(nullptr, sizeof(DecodedRing), PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    return mapped == MAP_FAILED ? nullptr : static_cast<DecodedRing*>(mapped);
}

void unmap_ring(DecodedRing* ring)
{
    if (ring != nullptr)
        munmap(ring, sizeof(DecodedRing));
}

std::uint64_t ring_readable(const DecodedRing& ring)
{
    std::uint64_t written = ring.written.load(std::memory_order_acquire);
    std::uint64_t read = ring.read.load(std::memory_order_relaxed);
    if (written < read || written - read > ring_frames)
        return 0;
    return written - read;
}

int ring_take(DecodedRing& ring, std::int16_t* stereo, int frames)
{
    std::uint64_t read = ring.read.load(std::memory_order_relaxed);
    int count = static_cast<int>(std::min<std::uint64_t>(ring_readable(ring), static_cast<std::uint64_t>(frames)));
    for (int done = 0; done < count;) {
        int at = static_cast<int>((read + static_cast<std::uint64_t>(done)) % ring_frames);
        int piece = std::min(count - done, ring_frames - at);
        std::memcpy(stereo + done * 2, ring.stereo + at * 2, sizeof(std::int16_t) * 2 * static_cast<size_t>(piece));
        done += piece;
    }
    ring.read.store(read + static_cast<std::uint64_t>(count), std::memory_order_seq_cst);
    return count;
}

std::uint64_t ring_room(const DecodedRing& ring)
{
    std::uint64_t written = ring.written.load(std::memory_order_relaxed);
    std::uint64_t read = ring.read.load(std::memory_order_seq_cst);
    if (read > written)
        return 0;
    return ring_frames - std::min<std::uint64_t>(written - read, ring_frames);
}

void ring_put(DecodedRing& ring, const std::int16_t* stereo, int frames)
{
    std::uint64_t written = ring.written.load(std::memory_order_relaxed);
    for (int done = 0; done < frames;) {
        int at = static_cast<int>((written + static_cast<std::uint64_t>(done)) % ring_frames);
        int piece = std::min(frames - done, ring_frames - at);
        std::memcpy(ring.stereo + at * 2, stereo + done * 2, sizeof(std::int16_t) * 2 * static_cast<size_t>(piece));
        done += piece;
    }
    ring.written.store(written + static_cast<std::uint64_t>(frames), std::memory_order_release);
}
