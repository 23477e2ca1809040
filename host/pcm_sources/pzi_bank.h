// The .PZI bank of the 8-channel PCM driver: up to 128 samples of 8-bit unsigned mono PCM, each
// with its rate and loop (docs/m-song-pcm.md).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/pcm_sources/bank_bytes.h"
#include "host/pcm_sources/pcm_voices.h"

namespace pcm_sources {

constexpr size_t pzi_header_bytes = 0x920;
constexpr uint32_t pzi_no_loop = 0xFFFFFFFF;

struct PziSample {
    uint32_t start = 0;                 // from the first byte of the data
    uint32_t length = 0;                // bytes; 0: no sample
    uint32_t loop_start = pzi_no_loop;  // from the sample's start
    uint32_t loop_end = pzi_no_loop;
    uint16_t rate = 0;  // Hz
    bool present() const { return length != 0; }
};

struct PziBank {
    std::array<PziSample, bank_voices> samples{};
    std::vector<uint8_t> data;
    BankDamage damage;
};

// Nothing when the bytes are no bank (cut short of the table, no identity).
std::optional<PziBank> read_pzi_bank(std::span<const uint8_t> bytes);
// The samples as the mixer plays them: centred on 0, 16 bits, their loops held inside them.
PcmVoiceBank pzi_voices(const PziBank& bank);

}  // namespace pcm_sources
