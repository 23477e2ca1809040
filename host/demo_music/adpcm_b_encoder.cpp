#include "host/demo_music/adpcm_b_encoder.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The decoder's rule, which the encoder follows step by step so that both stay in agreement:
// each nibble moves the value by (2m+1)/8 of the step, and scales the step by these 64ths.
constexpr int32_t step_scale[8] = {57, 57, 57, 57, 77, 102, 128, 153};
constexpr int32_t step_min = 127;
constexpr int32_t step_max = 24576;
constexpr int32_t value_limit = 32767;
constexpr int sign_bit = 8;
constexpr int largest_magnitude = 7;

}  // namespace

std::vector<uint8_t> encode_adpcm_b(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes((samples.size() + 1) / 2, 0);
    int32_t value = 0;
    int32_t step = step_min;
    for (size_t index = 0; index < samples.size(); ++index) {
        int32_t difference = samples[index] - value;
        int magnitude = std::min<int32_t>(largest_magnitude, std::abs(difference) * 4 / step);
        int nibble = magnitude | (difference < 0 ? sign_bit : 0);
        int32_t moved = ((2 * magnitude + 1) * step) >> 3;
        value = std::clamp(difference < 0 ? value - moved : value + moved, -value_limit, value_limit);
        step = std::clamp((step * step_scale[magnitude]) >> 6, step_min, step_max);
        bytes[index / 2] |= static_cast<uint8_t>(index % 2 == 0 ? nibble << 4 : nibble);
    }
    return bytes;
}
