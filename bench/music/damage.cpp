#include "bench/music/damage.h"

#include <algorithm>
#include <fstream>

#include "host/demo_music/gzip_stored.h"

Bytes mutate(Bytes bytes, std::mt19937& random)
{
    if (bytes.empty())
        return bytes;
    auto pick = [&](size_t below) { return std::uniform_int_distribution<size_t>(0, below - 1)(random); };
    const unsigned char edges[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
    int changes = 1 + static_cast<int>(pick(8));
    for (int change = 0; change < changes; ++change) {
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
            bytes[pick(bytes.size())] ^= static_cast<unsigned char>(1u << pick(8));
            break;
        case 4:
        case 5:
        case 6:
            bytes[pick(bytes.size())] = edges[pick(sizeof edges)];
            break;
        case 7:
        case 8: {
            size_t length = 1 + pick(std::min<size_t>(64, bytes.size()));
            size_t from = pick(bytes.size() - length + 1), to = pick(bytes.size() - length + 1);
            std::copy(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + length),
                      bytes.begin() + static_cast<long>(to));
            break;
        }
        default:
            bytes.resize(1 + pick(bytes.size()));
            break;
        }
    }
    return bytes;
}

Bytes stored_gzip_content(const Bytes& gzip)
{
    constexpr size_t header = 10;
    Bytes content;
    size_t at = header;
    if (gzip.size() < header || gzip[3] != 0)
        return {};
    for (;;) {
        if (at + 5 > gzip.size() || (gzip[at] & 0x06) != 0)
            return {};
        bool last = (gzip[at] & 1) != 0;
        size_t length = gzip[at + 1] | (static_cast<size_t>(gzip[at + 2]) << 8);
        at += 5;
        if (at + length > gzip.size())
            return {};
        content.insert(content.end(), gzip.begin() + static_cast<long>(at),
                       gzip.begin() + static_cast<long>(at + length));
        at += length;
        if (last)
            return content;
    }
}

Bytes mutate_file(const Bytes& seed, const std::string& extension, long index, std::mt19937& random)
{
    if (extension == ".VGZ" && index % 2 == 1) {
        Bytes content = stored_gzip_content(seed);
        if (!content.empty())
            return gzip_stored(mutate(content, random));
    }
    return mutate(seed, random);
}

Bytes read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

void write_bytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
