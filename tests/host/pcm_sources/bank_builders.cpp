/*
 * Each bank builder starts from a zeroed header, writes its table entries into fixed slots through
 * put, then appends the data unchanged. Entries are not checked against the data, so a test can
 * describe samples that run or start past it. Slots without an entry stay zero.
 */
#include "tests/host/pcm_sources/bank_builders.h"

#include <string_view>

namespace pcm_test {

// Low byte first: 0x616 at width 3 becomes 16 06 00. Bits above the width are dropped, and the
// bytes must already exist, as nothing grows here.
void put(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

namespace {

std::vector<uint8_t> with_identity(std::string_view identity, size_t header)
{
    std::vector<uint8_t> bytes(header, 0);
    for (size_t i = 0; i < identity.size(); ++i)
        bytes[i] = static_cast<uint8_t>(identity[i]);
    return bytes;
}

}  // namespace

std::vector<uint8_t> p86_bank(const std::vector<P86Entry>& entries, const std::vector<uint8_t>& data)
{
    // The explicit length keeps the closing zero byte, where a plain literal would end the view.
    auto bytes = with_identity(std::string_view("PCM86 DATA\n\0", 12), 0x610);
    bytes[0x0C] = 0x11;
    put(bytes, 0x0D, static_cast<uint32_t>(0x610 + data.size()), 3);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Starts count from the end of the header, which has room for 256 entries.
        put(bytes, 0x10 + 6 * i, entries[i].start, 3);
        put(bytes, 0x13 + 6 * i, entries[i].length, 3);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::vector<uint8_t> pzi_bank(const std::vector<PziEntry>& entries, const std::vector<uint8_t>& data)
{
    auto bytes = with_identity("PZI1", 0x920);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Slots of 18 bytes from 0x20 fill the header at 128 entries.
        size_t entry = 0x20 + 18 * i;
        put(bytes, entry, entries[i].start, 4);
        put(bytes, entry + 4, entries[i].length, 4);
        put(bytes, entry + 8, entries[i].loop_start, 4);
        put(bytes, entry + 12, entries[i].loop_end, 4);
        put(bytes, entry + 16, entries[i].rate, 2);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::vector<uint8_t> pvi_bank(uint16_t delta_n, const std::vector<PviEntry>& entries, const std::vector<uint8_t>& data)
{
    auto bytes = with_identity("PVI2", 0x210);
    bytes[4] = 0x10;
    bytes[6] = 0x10;
    bytes[7] = 0x02;
    put(bytes, 8, delta_n, 2);
    bytes[0x0A] = 2;
    bytes[0x0B] = static_cast<uint8_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Both ends are 32-byte units and the stop is included: {0, 1} covers 64 bytes.
        put(bytes, 0x10 + 4 * i, entries[i].start, 2);
        put(bytes, 0x12 + 4 * i, entries[i].stop, 2);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::vector<uint8_t> pps_bank(const std::vector<PpsEntry>& entries, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes(0x54, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Starts are file offsets here, so the first data byte is 0x54, after 14 slots.
        put(bytes, 6 * i, entries[i].start, 2);
        put(bytes, 6 * i + 2, entries[i].length, 2);
        bytes[6 * i + 4] = entries[i].pitch;
        bytes[6 * i + 5] = entries[i].volume;
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::vector<uint8_t> signed_square(size_t bytes, size_t period, int8_t high)
{
    std::vector<uint8_t> data(bytes);
    // With period 8 and high 100, four bytes of 100 precede four of 0x9C. The period must not be
    // zero.
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<uint8_t>(i % period < period / 2 ? high : -high);
    return data;
}

}  // namespace pcm_test
