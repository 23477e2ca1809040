/*
 * Steps through one side of interleaved stereo, two values at a time, to count upward zero
 * crossings or find the largest magnitude.
 */
#include "tests/host/pcm_sources/measure.h"

#include <algorithm>
#include <cstdlib>

namespace pcm_test {

int rising_crossings(const std::vector<int32_t>& stereo, int side)
{
    int count = 0;
    // Starts at the second frame, as each step looks one back.
    for (size_t i = 2 + static_cast<size_t>(side); i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0 && stereo[i] >= 0)
            ++count;
    return count;
}

int32_t peak(const std::vector<int32_t>& stereo, int side)
{
    int32_t most = 0;
    for (size_t i = static_cast<size_t>(side); i < stereo.size(); i += 2)
        most = std::max(most, std::abs(stereo[i]));
    return most;
}

}  // namespace pcm_test
