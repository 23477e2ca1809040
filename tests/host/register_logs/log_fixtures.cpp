#include "tests/host/register_logs/log_fixtures.h"

#include <cstdio>
#include <cstring>

void put_le32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte) bytes[offset + byte] = static_cast<uint8_t>(value >> (8 * byte));
}

void append_le32(Bytes& bytes, uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    put_le32(bytes, bytes.size() - 4, value);
}

std::string as_string(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Bytes s98_header(char version, uint32_t numerator, uint32_t denominator, int devices)
{
    Bytes bytes(0x20 + 16 * devices, 0);
    std::memcpy(bytes.data(), "S98", 3);
    bytes[3] = static_cast<uint8_t>(version);
    put_le32(bytes, 0x04, numerator);
    put_le32(bytes, 0x08, denominator);
    if (version == '3') put_le32(bytes, 0x1C, static_cast<uint32_t>(devices));
    put_le32(bytes, 0x14, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

void s98_device(Bytes& bytes, int index, uint32_t type, uint32_t clock, uint32_t panning)
{
    size_t at = 0x20 + 16 * index;
    put_le32(bytes, at, type);
    put_le32(bytes, at + 4, clock);
    put_le32(bytes, at + 8, panning);
}

Bytes vgm_header(uint32_t ym2203_clock, uint32_t ym2608_clock)
{
    Bytes bytes(0x100, 0);
    std::memcpy(bytes.data(), "Vgm ", 4);
    put_le32(bytes, 0x08, 0x171);
    put_le32(bytes, 0x34, 0x100 - 0x34);
    put_le32(bytes, 0x44, ym2203_clock);
    put_le32(bytes, 0x48, ym2608_clock);
    return bytes;
}

void vgm_set_loop(Bytes& bytes, size_t loop_position) { put_le32(bytes, 0x1C, static_cast<uint32_t>(loop_position - 0x1C)); }

void RecordingSink::write_register(int chip, int port, uint8_t address, uint8_t data)
{
    char line[64];
    std::snprintf(line, sizeof line, "w %d %d %02X %02X @%llu", chip, port, address, data,
                  static_cast<unsigned long long>(now));
    events.push_back(line);
}

void RecordingSink::write_memory(int chip, size_t offset, std::span<const uint8_t> bytes)
{
    char line[64];
    std::snprintf(line, sizeof line, "m %d %zu %zu @%llu", chip, offset, bytes.size(),
                  static_cast<unsigned long long>(now));
    events.push_back(line);
}

uint64_t play_log(register_logs::LogPlayer& player, RecordingSink& sink, uint64_t longest_units)
{
    while (sink.now < longest_units) {
        uint64_t wait = player.run_to_wait(sink);
        if (wait == 0) break;
        sink.now += wait;
    }
    return sink.now;
}
