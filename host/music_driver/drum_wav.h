// A user's drum sample: a PCM WAV file (8 or 16 bits, any number of channels) read as mono
// 16-bit samples at its own rate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Files larger than this are not drum samples.
constexpr long largest_drum_wav_bytes = 16L * 1024 * 1024;

struct DrumWav {
    std::vector<int16_t> samples;  // the channels' mean
    double rate = 0;
    std::string problem;  // why it cannot be used ("not a WAV file", ...); empty when read
};

DrumWav read_drum_wav(const std::string& path);
