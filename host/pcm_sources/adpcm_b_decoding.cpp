#include "host/pcm_sources/adpcm_b_decoding.h"

#include "host/opn/adpcm_b_decoder.h"

namespace pcm_sources {

std::vector<int16_t> decode_adpcm_b(std::span<const uint8_t> nibbles)
{
    std::vector<int16_t> samples;
    samples.reserve(nibbles.size() * 2);
    opn::AdpcmBDecoder decoder;
    for (uint8_t byte : nibbles) {
        samples.push_back(static_cast<int16_t>(opn::adpcm_b_decode(decoder, byte >> 4)));
        samples.push_back(static_cast<int16_t>(opn::adpcm_b_decode(decoder, byte & 0x0F)));
    }
    return samples;
}

}  // namespace pcm_sources
