// Hand-made PCM banks for the tests, byte by byte as the format notes lay them out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcm_test {

void put(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int width);

struct P86Entry {
    uint32_t start, length;
};
std::vector<uint8_t> p86_bank(const std::vector<P86Entry>& entries, const std::vector<uint8_t>& data);

struct PziEntry {
    uint32_t start, length, loop_start, loop_end;
    uint16_t rate;
};
std::vector<uint8_t> pzi_bank(const std::vector<PziEntry>& entries, const std::vector<uint8_t>& data);

struct PviEntry {
    uint16_t start, stop;
};
std::vector<uint8_t> pvi_bank(uint16_t delta_n, const std::vector<PviEntry>& entries, const std::vector<uint8_t>& data);

struct PpsEntry {
    uint16_t start, length;
    uint8_t pitch, volume;
};
std::vector<uint8_t> pps_bank(const std::vector<PpsEntry>& entries, const std::vector<uint8_t>& data);

// A square wave of `period` bytes: half at +high, half at -high (8-bit signed as bytes).
std::vector<uint8_t> signed_square(size_t bytes, size_t period, int8_t high);

}  // namespace pcm_test
