#include "host/pcm_sources/p86_bank.h"

#include <algorithm>
#include <string_view>

namespace pcm_sources {
namespace {

constexpr std::string_view identity{"PCM86 DATA\n\0", 12};
constexpr size_t version_offset = 0x0C;
constexpr size_t table_offset = 0x10;
constexpr size_t entry_bytes = 6;

}  // namespace

std::optional<P86Bank> read_p86_bank(std::span<const uint8_t> bytes)
{
    if (bytes.size() < p86_header_bytes || !std::equal(identity.begin(), identity.end(), bytes.begin()))
        return std::nullopt;
    P86Bank bank;
    bank.version = bytes[version_offset];
    auto data = bytes.subspan(p86_header_bytes);
    bank.data.assign(data.begin(), data.end());
    for (int number = 0; number < p86_samples; ++number) {
        size_t entry = table_offset + entry_bytes * static_cast<size_t>(number);
        uint32_t start = little_endian(bytes, entry, 3);
        uint64_t length = little_endian(bytes, entry + 3, 3);
        if (length == 0 || !fit_inside(start, length, data.size(), bank.damage))
            continue;
        bank.samples[static_cast<size_t>(number)] = {start, static_cast<uint32_t>(length)};
    }
    return bank;
}

}  // namespace pcm_sources
