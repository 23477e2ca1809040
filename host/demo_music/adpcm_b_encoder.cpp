#include "host/demo_music/adpcm_b_encoder.h"

#include <algorithm>
#include <cstdlib>

#include "host/opn/adpcm_b_decoder.h"

namespace {

constexpr int sign_bit = 8;
constexpr int largest_magnitude = 7;

}  // namespace

std::vector<uint8_t> encode_adpcm_b(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes((samples.size() + 1) / 2, 0);
    // The encoder follows the decoder nibble by nibble, so that both stay in agreement.
    opn::AdpcmBDecoder decoder;
    for (size_t index = 0; index < samples.size(); ++index) {
        int32_t difference = samples[index] - decoder.value;
        int magnitude = std::min<int32_t>(largest_magnitude, std::abs(difference) * 4 / decoder.step);
        int nibble = magnitude | (difference < 0 ? sign_bit : 0);
        opn::adpcm_b_decode(decoder, nibble);
        bytes[index / 2] |= static_cast<uint8_t>(index % 2 == 0 ? nibble << 4 : nibble);
    }
    return bytes;
}
