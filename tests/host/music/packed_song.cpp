/*
 * Packs a song into a gzip stream in memory with one deflate call, first stretching it with zeros
 * that compress to almost nothing.
 */
#include "tests/host/music/packed_song.h"

#include <zlib.h>

namespace {

constexpr int gzip_window_bits = 16 + MAX_WBITS;  // zlib's way of asking for the gzip wrapper
constexpr int memory_level = 8;

}  // namespace

std::vector<uint8_t> vgz_unpacking_to(std::vector<uint8_t> vgm, size_t megabytes)
{
    vgm.resize(megabytes << 20, 0);
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, gzip_window_bits, memory_level, Z_DEFAULT_STRATEGY);
    // The worst-case size lets the single Z_FINISH call end the stream without more output space;
    // total_out then trims the excess.
    std::vector<uint8_t> packed(deflateBound(&stream, vgm.size()));
    stream.next_in = vgm.data();
    stream.avail_in = static_cast<uInt>(vgm.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}
