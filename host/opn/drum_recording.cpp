#include "host/opn/drum_recording.h"

#include <algorithm>
#include <cmath>

#include "host/opn/windowed_sinc.h"

namespace opn {
namespace {

constexpr double passed_band = 0.45;  // of the lower rate: the filter's edge, below its half
constexpr int taps_each_side = 24;    // at the lower rate
constexpr int sixteen_to_twelve_bits = 16;
constexpr int32_t drum_value_max = 2047;
constexpr int32_t drum_value_min = -2048;

}  // namespace

std::vector<int16_t> drum_values_at(std::span<const int16_t> recording, double recording_rate, double play_rate)
{
    if (!(recording_rate > 0) || !(play_rate > 0))
        return {};
    auto longest = static_cast<size_t>(longest_drum_recording_seconds * recording_rate);
    recording = recording.first(std::min(recording.size(), longest));
    // The filter is as wide as taps_each_side samples of the lower of the two rates.
    double step = recording_rate / play_rate;  // recording samples per played sample
    double scale = std::max(1.0, step);        // recording samples per sample of the lower rate
    double half = taps_each_side * scale;
    auto count = static_cast<size_t>(std::ceil(recording.size() / step));
    std::vector<int16_t> values(count);
    auto length = static_cast<long>(recording.size());
    for (size_t n = 0; n < count; ++n) {
        double centre = n * step;
        long first = std::max(0L, static_cast<long>(std::ceil(centre - half)));
        long last = std::min(length - 1, static_cast<long>(std::floor(centre + half)));
        double sum = 0;
        for (long k = first; k <= last; ++k)
            sum += recording[k] * windowed_sinc((centre - k) / scale, taps_each_side, passed_band);
        double value = sum / scale / sixteen_to_twelve_bits;
        values[n] = static_cast<int16_t>(std::clamp<long>(std::lround(value), drum_value_min, drum_value_max));
    }
    return values;
}

}  // namespace opn
