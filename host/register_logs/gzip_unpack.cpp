#include "host/register_logs/gzip_unpack.h"

#include <zlib.h>

namespace register_logs {

namespace {

constexpr unsigned char gzip_magic_first = 0x1F;
constexpr unsigned char gzip_magic_second = 0x8B;
constexpr int gzip_window_bits = 16 + MAX_WBITS;  // zlib's way of asking for the gzip wrapper
constexpr size_t piece_bytes = 64 * 1024;
constexpr int memory_level = 8;  // zlib's default

}  // namespace

bool looks_gzip_packed(const std::string& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == gzip_magic_first &&
           static_cast<unsigned char>(bytes[1]) == gzip_magic_second;
}

UnpackResult gzip_unpack(const std::string& packed, size_t largest, std::string& unpacked)
{
    unpacked.clear();
    z_stream stream{};
    if (inflateInit2(&stream, gzip_window_bits) != Z_OK)
        return UnpackResult::damaged;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    UnpackResult result = UnpackResult::damaged;
    char piece[piece_bytes];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof piece;
        int status = inflate(&stream, Z_NO_FLUSH);
        size_t produced = sizeof piece - stream.avail_out;
        if (unpacked.size() + produced > largest) {
            unpacked.append(piece, largest - unpacked.size());
            result = UnpackResult::too_large;
            break;
        }
        unpacked.append(piece, produced);
        if (status == Z_STREAM_END) {
            result = UnpackResult::ok;
            break;
        }
        // Cut off or corrupt: what was unpacked so far may still be played.
        if (status != Z_OK || (produced == 0 && stream.avail_in == 0)) {
            result = unpacked.empty() ? UnpackResult::damaged : UnpackResult::ok;
            break;
        }
    }
    inflateEnd(&stream);
    return result;
}

std::vector<uint8_t> gzip_pack(const std::vector<uint8_t>& bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip_window_bits, memory_level, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    std::vector<uint8_t> packed(deflateBound(&stream, bytes.size()));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    packed.resize(done ? stream.total_out : 0);
    deflateEnd(&stream);
    return packed;
}

}  // namespace register_logs
