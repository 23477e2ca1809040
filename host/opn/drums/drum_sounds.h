// Our own six drum sounds, synthesised at the rate each drum plays at, as 12-bit samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace opn::drums {

enum class Drum { bass, snare, top_cymbal, hi_hat, tom, rim_shot };

// `count` samples of the drum at `sample_rate`, fading to silence by the last one.
std::vector<int16_t> synthesise(Drum drum, size_t count, double sample_rate);

}  // namespace opn::drums
