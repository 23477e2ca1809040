// The .P86 bank of the 86 board's PCM: up to 256 samples of 8-bit signed mono PCM
// (docs/m-song-pcm.md).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/pcm_sources/bank_bytes.h"

namespace pcm_sources {

constexpr size_t p86_header_bytes = 0x610;
constexpr int p86_samples = 256;

struct P86Sample {
    uint32_t start = 0;   // from the first byte of the data
    uint32_t length = 0;  // bytes; 0: no sample
    bool present() const { return length != 0; }
};

struct P86Bank {
    uint8_t version = 0;  // of the driver it was made for, one digit in each half
    std::array<P86Sample, p86_samples> samples{};
    std::vector<int8_t> data;
    BankDamage damage;
};

// Nothing when the bytes are no bank (cut short of the table, no identity); samples past the
// data are left out or cut, as `damage` counts.
std::optional<P86Bank> read_p86_bank(std::span<const uint8_t> bytes);

}  // namespace pcm_sources
