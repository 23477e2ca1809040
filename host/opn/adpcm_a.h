// Yamaha ADPCM-A, the 4-bit coding of the rhythm section's drums: one decoder step, shared by
// the chip and the encoder that builds our drum image.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

namespace opn {

struct AdpcmADecoder {
    int32_t value = 0;  // 12-bit signed
    int step_index = 0;
};

constexpr int adpcm_a_step_count = 49;
constexpr int32_t adpcm_a_value_max = 2047;
constexpr int32_t adpcm_a_value_min = -2048;

constexpr std::array<int16_t, adpcm_a_step_count> adpcm_a_steps = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
constexpr std::array<int8_t, 8> adpcm_a_index_change = {-1, -1, -1, -1, 2, 5, 7, 9};

inline int32_t adpcm_a_decode(AdpcmADecoder& decoder, int nibble)
{
    int magnitude = nibble & 7;
    int32_t difference = ((2 * magnitude + 1) * adpcm_a_steps[decoder.step_index]) >> 3;
    decoder.value = std::clamp(nibble & 8 ? decoder.value - difference : decoder.value + difference, adpcm_a_value_min,
                               adpcm_a_value_max);
    decoder.step_index = std::clamp(decoder.step_index + adpcm_a_index_change[magnitude], 0, adpcm_a_step_count - 1);
    return decoder.value;
}

}  // namespace opn
