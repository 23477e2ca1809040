// The .PVI bank of the 8-channel PCM driver: up to 128 ADPCM-B samples at one rate
// (docs/m-song-pcm.md).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/pcm_sources/bank_bytes.h"
#include "host/pcm_sources/pcm_voices.h"

namespace pcm_sources {

constexpr size_t pvi_header_bytes = 0x210;
constexpr size_t pvi_unit_bytes = 32;
// The delta-N the notes give as 16 kHz.
constexpr uint16_t pvi_sixteen_khz = 0x49BA;

struct PviSample {
    uint16_t start_unit = 0;  // 32-byte units from the first byte of the data
    uint16_t stop_unit = 0;   // the sample's last unit, included
    bool present() const { return start_unit != 0 || stop_unit != 0; }
};

struct PviBank {
    uint16_t delta_n = pvi_sixteen_khz;
    uint8_t memory_type = 2;
    std::array<PviSample, bank_voices> samples{};
    std::vector<uint8_t> data;
    BankDamage damage;
};

// Nothing when the bytes are no bank (cut short of the table, no identity); samples past the
// data or stopping before their start are left out, those reaching past it cut.
std::optional<PviBank> read_pvi_bank(std::span<const uint8_t> bytes);
// Each sample decoded on its own, at 16000 Hz x delta-N / 49BAh.
PcmVoiceBank pvi_voices(const PviBank& bank);

}  // namespace pcm_sources
