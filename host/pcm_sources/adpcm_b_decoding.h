// Yamaha ADPCM-B nibbles decoded to 16-bit samples, as the YM2608 decodes its sample memory
// (docs/opn-chips.md): for the 8-channel mixer's ADPCM banks.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace pcm_sources {

// Two samples a byte, the high nibble first, from a decoder at rest (value 0, smallest step).
std::vector<int16_t> decode_adpcm_b(std::span<const uint8_t> nibbles);

}  // namespace pcm_sources
