#include "host/opn/drums/adpcm_a_encoder.h"

#include <cstdlib>

#include "host/opn/adpcm_a.h"

namespace opn::drums {
namespace {

int best_nibble(const AdpcmADecoder& decoder, int target)
{
    int best = 0;
    long best_error = -1;
    for (int nibble = 0; nibble < 16; ++nibble) {
        AdpcmADecoder trial = decoder;
        long error = std::labs(adpcm_a_decode(trial, nibble) - target);
        if (best_error < 0 || error < best_error) {
            best_error = error;
            best = nibble;
        }
    }
    return best;
}

}  // namespace

std::vector<uint8_t> encode_adpcm_a(std::span<const int16_t> samples)
{
    std::vector<uint8_t> bytes((samples.size() + 1) / 2, 0);
    AdpcmADecoder decoder;
    for (size_t i = 0; i < samples.size(); ++i) {
        int nibble = best_nibble(decoder, samples[i]);
        adpcm_a_decode(decoder, nibble);
        bytes[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? nibble << 4 : nibble);
    }
    return bytes;
}

}  // namespace opn::drums
