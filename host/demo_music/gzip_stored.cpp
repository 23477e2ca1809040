// gzip header, stored deflate blocks of at most 65535 bytes, CRC-32 and length trailer.
#include "host/demo_music/gzip_stored.h"

#include <cstddef>

namespace {

constexpr uint8_t gzip_header[] = {0x1F, 0x8B, 8 /* deflate */, 0, 0, 0, 0, 0, 0, 3 /* Unix */};
constexpr size_t largest_stored_block = 65535;
constexpr uint32_t crc_polynomial = 0xEDB88320u;

uint32_t crc32_of(const std::vector<uint8_t>& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? crc_polynomial : 0);
    }
    return ~crc;
}

void put_le16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void put_le32(std::vector<uint8_t>& out, uint32_t value)
{
    put_le16(out, value & 0xFFFF);
    put_le16(out, value >> 16);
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
        put_le16(out, static_cast<uint32_t>(length));
        put_le16(out, static_cast<uint32_t>(~length & 0xFFFF));
        out.insert(out.end(), bytes.begin() + static_cast<long>(done), bytes.begin() + static_cast<long>(done + length));
        done += length;
    } while (done < bytes.size());
    put_le32(out, crc32_of(bytes));
    put_le32(out, static_cast<uint32_t>(bytes.size()));
    return out;
}
