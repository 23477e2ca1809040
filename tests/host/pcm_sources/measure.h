// Measurements on rendered stereo frames: pitch by rising zero crossings, peaks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcm_test {

// Rising crossings of zero on one side (0 left, 1 right) of interleaved frames.
int rising_crossings(const std::vector<int32_t>& stereo, int side);
int32_t peak(const std::vector<int32_t>& stereo, int side);

}  // namespace pcm_test
