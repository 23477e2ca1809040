// Little-endian numbers of the PCM bank files, read only where the file holds them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace pcm_sources {

// The `width`-byte number at `offset`; the caller has checked that it lies inside `bytes`.
inline uint32_t little_endian(std::span<const uint8_t> bytes, size_t offset, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[offset + static_cast<size_t>(i)];
    return value;
}

// What a bank reader did with samples that do not lie wholly inside its data.
struct BankDamage {
    int dropped_samples = 0;  // started past the data: left out
    int cut_samples = 0;      // reached past the data: cut where it ends
    bool any() const { return dropped_samples != 0 || cut_samples != 0; }
};

// Holds [start, start + length) within `size` bytes: false (and length 0) when it starts
// outside, the length cut when it reaches past; the damage counted.
inline bool fit_inside(uint64_t start, uint64_t& length, uint64_t size, BankDamage& damage)
{
    if (start >= size) {
        ++damage.dropped_samples;
        length = 0;
        return false;
    }
    if (length > size - start) {
        ++damage.cut_samples;
        length = size - start;
    }
    return true;
}

}  // namespace pcm_sources
