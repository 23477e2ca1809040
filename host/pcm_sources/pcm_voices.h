// Samples as the 8-channel PCM mixer plays them: 16-bit signed mono at their own rate, with
// their loop.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace pcm_sources {

constexpr int bank_voices = 128;  // a bank's samples; the mixer holds two banks
// A sample without a rate of its own plays at this one.
constexpr uint32_t default_sample_rate = 16000;

struct PcmVoice {
    std::vector<int16_t> frames;  // empty: no sample
    uint32_t rate = default_sample_rate;
    // Frames [loop_start, loop_end) repeat while it plays; loop_end 0: no loop.
    uint32_t loop_start = 0;
    uint32_t loop_end = 0;
    uint8_t frames_per_byte = 1;  // of the bank's data: 1 for 8-bit PCM, 2 for ADPCM-B
    bool present() const { return !frames.empty(); }
    bool loops() const { return loop_end > loop_start; }
};

struct PcmVoiceBank {
    std::array<PcmVoice, bank_voices> voices{};
};

}  // namespace pcm_sources
