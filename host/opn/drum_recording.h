// A user's recording of one rhythm drum (a WAV file's samples) made ready for the rhythm section:
// band-limited and resampled to the rate the drum plays at, on the drums' 12-bit scale.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace opn {

// The longest recording taken, in seconds: far longer than any of the chip's drums.
constexpr double longest_drum_recording_seconds = 10.0;

// `recording` (16-bit samples at `recording_rate`) at `play_rate`, as 12-bit drum values; at most
// longest_drum_recording_seconds of it.
std::vector<int16_t> drum_values_at(std::span<const int16_t> recording, double recording_rate, double play_rate);

}  // namespace opn
