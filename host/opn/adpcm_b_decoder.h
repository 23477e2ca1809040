// Yamaha ADPCM-B, the 4-bit coding of the YM2608's sample memory: one decoder step, shared by the
// chip, the 8-channel PCM's ADPCM banks and the encoder of our own banks.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

namespace opn {

constexpr int32_t adpcm_b_step_min = 127;
constexpr int32_t adpcm_b_step_max = 24576;
constexpr int32_t adpcm_b_value_limit = 32767;
// The step grows or shrinks by these 64ths after each nibble.
constexpr std::array<int32_t, 8> adpcm_b_step_scale = {57, 57, 57, 57, 77, 102, 128, 153};

struct AdpcmBDecoder {
    int32_t value = 0;
    int32_t step = adpcm_b_step_min;
};

// A nibble moves the value by (2m + 1) / 8 of the step (m its low three bits, bit 3 its sign);
// returns the new value.
inline int32_t adpcm_b_decode(AdpcmBDecoder& decoder, int nibble)
{
    int magnitude = nibble & 7;
    int32_t difference = ((2 * magnitude + 1) * decoder.step) >> 3;
    decoder.value = std::clamp(nibble & 8 ? decoder.value - difference : decoder.value + difference,
                               -adpcm_b_value_limit, adpcm_b_value_limit);
    decoder.step = std::clamp((decoder.step * adpcm_b_step_scale[static_cast<size_t>(magnitude)]) >> 6,
                              adpcm_b_step_min, adpcm_b_step_max);
    return decoder.value;
}

}  // namespace opn
