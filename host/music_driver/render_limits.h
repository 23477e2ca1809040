// The rate and the limits of music-render's recordings.
#pragma once
#include <cstdint>

#include "host/music_driver/wav_file.h"

// Recordings are made at 48 kHz whatever rate the driver plays at.
constexpr int recording_rate = 48000;
// Without -t a song plays once, but never longer than this.
constexpr double longest_single_pass_seconds = 600.0;
// The longest -t: as much as a WAV file's sizes can describe.
constexpr double longest_render_seconds = static_cast<double>(largest_wav_frames) / recording_rate;
