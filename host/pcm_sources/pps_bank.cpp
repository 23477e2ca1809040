#include "host/pcm_sources/pps_bank.h"

namespace pcm_sources {
namespace {

constexpr size_t entry_bytes = 6;

}  // namespace

std::optional<PpsBank> read_pps_bank(std::span<const uint8_t> bytes)
{
    if (bytes.size() < pps_header_bytes)
        return std::nullopt;
    PpsBank bank;
    bank.file.assign(bytes.begin(), bytes.end());
    for (int number = 0; number < pps_sounds; ++number) {
        size_t entry = entry_bytes * static_cast<size_t>(number);
        PpsSound sound{static_cast<uint16_t>(little_endian(bytes, entry, 2)),
                       static_cast<uint16_t>(little_endian(bytes, entry + 2, 2)), bytes[entry + 4], bytes[entry + 5]};
        if (!sound.present())
            continue;
        if (sound.start < pps_header_bytes) {
            ++bank.damage.dropped_samples;
            continue;
        }
        uint64_t length = sound.length;
        if (!fit_inside(sound.start, length, bytes.size(), bank.damage))
            continue;
        sound.length = static_cast<uint16_t>(length);
        bank.sounds[static_cast<size_t>(number)] = sound;
    }
    return bank;
}

}  // namespace pcm_sources
