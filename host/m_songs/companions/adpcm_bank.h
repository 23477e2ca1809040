// The .PPC ADPCM bank: up to 256 ADPCM-B samples for the YM2608's 256 KB sample memory, as the
// song's ADPCM part plays them (docs/m-song-companions.md).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/opn/opn_chip.h"

namespace m_songs {

// The sample memory counts in 32-byte units; 256 KB are 2000h of them.
using opn::adpcm_unit_bytes;
constexpr uint32_t adpcm_memory_units = opn::adpcm_memory_bytes / adpcm_unit_bytes;
// Units 0-25h hold the loader's work area; a bank's data starts after it.
constexpr uint32_t adpcm_bank_first_unit = 0x26;
constexpr size_t adpcm_bank_header_bytes = 0x420;
constexpr int adpcm_bank_samples = 256;

struct BankSample {
    uint16_t start_unit = 0;
    uint16_t stop_unit = 0;  // the sample's last unit, included
    bool present() const { return start_unit != 0 || stop_unit != 0; }
};

struct AdpcmBank {
    std::array<BankSample, adpcm_bank_samples> samples{};
    uint16_t end_unit = adpcm_bank_first_unit;  // the first unit after the data
    std::vector<uint8_t> data;                  // units 26h up to end_unit, ADPCM-B nibbles
};

// Nothing for a damaged bank: cut short, not a bank, or addresses past its data or past 256 KB.
std::optional<AdpcmBank> read_adpcm_bank(std::span<const uint8_t> bytes);

// The sample memory from unit 0 to the bank's end as the original loader leaves it: the work
// area (identity text, end unit, sample table, the bank's file name without path) and the data.
std::vector<uint8_t> adpcm_memory_image(const AdpcmBank& bank, std::string_view file_name);

}  // namespace m_songs
