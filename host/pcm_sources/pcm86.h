// The 86 board's PCM as a device: its FIFO filled by the driver, played at one of its eight
// rates in 8 or 16 bits, mono or stereo, through its volume and output switches; stereo frames
// out at that rate (docs/m-song-pcm.md).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "host/register_logs/timed_writes.h"

namespace pcm_sources {

constexpr size_t pcm86_fifo_bytes = 32768;
constexpr int pcm86_rates = 8;
// Every rate divides this clock: 4134.375 Hz (code 0) up to 44100 Hz (code 7).
constexpr uint32_t pcm86_clock = 132300;
constexpr std::array<uint32_t, pcm86_rates> pcm86_clocks_per_frame = {32, 24, 16, 12, 8, 6, 4, 3};
constexpr int pcm86_top_rate = 7;
constexpr int pcm86_full_volume = 15;

class Pcm86 : public register_logs::SideDevice {
public:
    // The driver's interrupt handler: called while playing when the FIFO has drained to the
    // threshold, before the next frame plays.
    using Filler = std::function<void(Pcm86&)>;

    Pcm86();

    void set_rate(int code);  // 0-7
    int rate_code() const { return rate_code_; }
    void set_format(bool sixteen_bits, bool stereo);
    void set_outputs(bool left, bool right);
    void set_volume(int level);  // 0 silent, 15 full, 3 dB a step
    void set_threshold(size_t bytes) { threshold_ = bytes; }
    void set_filler(Filler filler) { filler_ = std::move(filler); }
    void start() { playing_ = true; }
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }

    void reset_fifo();
    // Bytes taken; those past a full FIFO are dropped.
    size_t write_fifo(std::span<const uint8_t> bytes);
    size_t fifo_fill() const { return fill_; }
    uint64_t dropped_bytes() const { return dropped_; }
    uint64_t underruns() const { return underruns_; }  // frames played as silence for want of data

    uint32_t clock() const override { return pcm86_clock; }
    uint32_t clocks_per_frame() const override { return pcm86_clocks_per_frame[static_cast<size_t>(rate_code_)]; }
    void render(int32_t* stereo, size_t frames) override;

private:
    int32_t take_sample();
    size_t frame_bytes() const { return (sixteen_bits_ ? 2 : 1) * (stereo_ ? 2 : 1); }

    std::array<uint8_t, pcm86_fifo_bytes> fifo_{};
    size_t read_ = 0;
    size_t fill_ = 0;
    size_t threshold_ = 0;
    Filler filler_;
    int rate_code_ = pcm86_top_rate;
    bool sixteen_bits_ = true;
    bool stereo_ = true;
    bool left_on_ = true;
    bool right_on_ = true;
    int32_t gain_;  // in 65536ths
    bool playing_ = false;
    uint64_t dropped_ = 0;
    uint64_t underruns_ = 0;
};

// A volume step as a gain in 65536ths: 3 dB a step below full, step 0 silent.
int32_t volume_step_gain(int level);

}  // namespace pcm_sources
