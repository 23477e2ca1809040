#include "tests/host/register_logs/log_fixtures.h"

#include <cstdio>
#include <cstring>

#include "host/register_logs/s98_layout.h"
#include "host/register_logs/vgm_layout.h"

namespace s98 = register_logs::s98;
namespace vgm = register_logs::vgm;

std::string as_string(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes s98_header(char version, uint32_t numerator, uint32_t denominator, int devices)
{
    Bytes bytes(s98::header_bytes + s98::device_info_bytes * devices, 0);
    std::memcpy(bytes.data(), s98::magic, s98::magic_bytes);
    bytes[s98::version_field] = static_cast<uint8_t>(version);
    put_le32(bytes, s98::timer_numerator_field, numerator);
    put_le32(bytes, s98::timer_denominator_field, denominator);
    if (version == '3')
        put_le32(bytes, s98::device_count_field, static_cast<uint32_t>(devices));
    put_le32(bytes, s98::dump_field, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

void s98_device(Bytes& bytes, int index, uint32_t type, uint32_t clock, uint32_t panning)
{
    size_t at = s98::device_list + s98::device_info_bytes * index;
    put_le32(bytes, at + s98::device_type_at, type);
    put_le32(bytes, at + s98::device_clock_at, clock);
    put_le32(bytes, at + s98::device_panning_at, panning);
}

Bytes vgm_header(uint32_t ym2203_clock, uint32_t ym2608_clock)
{
    Bytes bytes(vgm::header_bytes, 0);
    std::memcpy(bytes.data(), vgm::magic, vgm::magic_bytes);
    put_le32(bytes, vgm::version_field, vgm::version_171);
    put_le32(bytes, vgm::data_field, vgm::header_bytes - vgm::data_field);
    put_le32(bytes, vgm::ym2203_clock_field, ym2203_clock);
    put_le32(bytes, vgm::ym2608_clock_field, ym2608_clock);
    return bytes;
}

void vgm_set_loop(Bytes& bytes, size_t loop_position)
{
    put_le32(bytes, vgm::loop_field, static_cast<uint32_t>(loop_position - vgm::loop_field));
}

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

void RecordingSink::mark_loop()
{
    events.push_back("loop @" + std::to_string(now));
}

uint64_t play_log(register_logs::LogPlayer& player, RecordingSink& sink, uint64_t longest_units)
{
    while (sink.now < longest_units) {
        uint64_t wait = player.run_to_wait(sink);
        if (wait == 0)
            break;
        sink.now += wait;
    }
    return sink.now;
}
