// Our ADPCM-A encoder: picks, sample by sample, the nibble whose decoding lands nearest.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace opn::drums {

// Two nibbles a byte, the first sample in the high nibble; an odd count ends with a zero step.
std::vector<uint8_t> encode_adpcm_a(std::span<const int16_t> samples);

}  // namespace opn::drums
