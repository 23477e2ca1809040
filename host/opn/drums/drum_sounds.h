// Our own six drum sounds, synthesised at the rhythm section's sample rate, as 12-bit samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace opn::drums {

// The rhythm section's sample rate at the OPNA's standard clock (7987200 Hz / 432).
constexpr double rhythm_sample_rate = 7987200.0 / 432;

enum class Drum { bass, snare, top_cymbal, hi_hat, tom, rim_shot };

// `count` samples of the drum, fading to silence by the last one.
std::vector<int16_t> synthesise(Drum drum, size_t count);

}  // namespace opn::drums
