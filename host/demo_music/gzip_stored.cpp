// gzip header, stored deflate blocks of at most 65535 bytes, CRC-32 and length trailer.
#include "host/demo_music/gzip_stored.h"

#include <cstddef>

#include "host/register_logs/little_endian.h"

using register_logs::append_le16;
using register_logs::append_le32;

namespace {

constexpr uint8_t gzip_header[] = {0x1F, 0x8B, 8 /* deflate */, 0, 0, 0, 0, 0, 0, 3 /* Unix */};
constexpr size_t largest_stored_block = 65535;
constexpr uint32_t crc_polynomial = 0xEDB88320u;

uint32_t crc32_of(const std::vector<uint8_t>& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (crc & 1 ? crc_polynomial : 0);
    }
    return ~crc;
}

}  // namespace

std::vector<uint8_t> gzip_stored(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out(gzip_header, gzip_header + sizeof gzip_header);
    size_t done = 0;
    do {
        size_t length = bytes.size() - done < largest_stored_block ? bytes.size() - done : largest_stored_block;
        bool last = done + length == bytes.size();
        out.push_back(last ? 1 : 0);  // block header: final flag, type 00 (stored)
        append_le16(out, static_cast<uint16_t>(length));
        append_le16(out, static_cast<uint16_t>(~length & 0xFFFF));
        out.insert(out.end(), bytes.begin() + static_cast<long>(done),
                   bytes.begin() + static_cast<long>(done + length));
        done += length;
    } while (done < bytes.size());
    append_le32(out, crc32_of(bytes));
    append_le32(out, static_cast<uint32_t>(bytes.size()));
    return out;
}
