// The .PPS bank of the SSG-PCM drums: up to 14 sounds of 4-bit levels (docs/m-song-pcm.md).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/pcm_sources/bank_bytes.h"

namespace pcm_sources {

constexpr int pps_sounds = 14;
constexpr size_t pps_header_bytes = pps_sounds * 6;

struct PpsSound {
    uint16_t start = 0;   // offset in the file
    uint16_t length = 0;  // bytes, two levels each; 0: no sound
    uint8_t pitch = 0;    // kept as the bank gives them; not applied
    uint8_t volume = 0;
    bool present() const { return length != 0; }
};

struct PpsBank {
    std::array<PpsSound, pps_sounds> sounds{};
    std::vector<uint8_t> file;  // the whole file: starts count from its first byte
    BankDamage damage;
};

// Nothing when the bytes are shorter than the table; sounds starting inside the table or past
// the file are left out, those reaching past it cut.
std::optional<PpsBank> read_pps_bank(std::span<const uint8_t> bytes);

}  // namespace pcm_sources
