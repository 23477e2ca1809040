// Encoding 16-bit samples as Yamaha ADPCM-B nibbles (two a byte, the first in the high half),
// the form the OPNA's sample memory holds.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> encode_adpcm_b(const std::vector<int16_t>& samples);
