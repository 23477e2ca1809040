#include "host/pcm_sources/adpcm_b_decoding.h"

#include <algorithm>
#include <array>

namespace pcm_sources {
namespace {

// The step grows or shrinks by these 64ths after each nibble, within its bounds.
constexpr std::array<int32_t, 8> step_scale = {57, 57, 57, 57, 77, 102, 128, 153};
constexpr int32_t step_min = 127;
constexpr int32_t step_max = 24576;
constexpr int32_t value_limit = 32767;

}  // namespace

std::vector<int16_t> decode_adpcm_b(std::span<const uint8_t> nibbles)
{
    std::vector<int16_t> samples;
    samples.reserve(nibbles.size() * 2);
    int32_t value = 0;
    int32_t step = step_min;
    auto decode = [&](int nibble) {
        int magnitude = nibble & 7;
        int32_t difference = ((2 * magnitude + 1) * step) >> 3;
        value = std::clamp(nibble & 8 ? value - difference : value + difference, -value_limit, value_limit);
        step = std::clamp((step * step_scale[static_cast<size_t>(magnitude)]) >> 6, step_min, step_max);
        samples.push_back(static_cast<int16_t>(value));
    };
    for (uint8_t byte : nibbles) {
        decode(byte >> 4);
        decode(byte & 0x0F);
    }
    return samples;
}

}  // namespace pcm_sources
