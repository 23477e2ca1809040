// One sound chip of a register log, or a device beside the chips, its output resampled from its
// own rate to the audio rate and queued for the mix.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/opn/opn_chip.h"
#include "host/register_logs/timed_writes.h"

struct soxr;

class ChipStream {
public:
    ChipStream(std::unique_ptr<opn::Chip> chip, bool left_muted, bool right_muted);
    // A device the writes' source keeps (and outlives the stream).
    explicit ChipStream(register_logs::SideDevice& device);
    ~ChipStream();
    ChipStream(const ChipStream&) = delete;
    ChipStream& operator=(const ChipStream&) = delete;

    opn::Chip& chip() { return *chip_; }  // a chip's stream only
    // Renders the chip up to the song time `units` (counted `units_per_second` a second).
    void render_to(uint64_t units, uint64_t units_per_second);
    // After register writes: a prescaler change starts a new rate from the song time `units`.
    void follow_rate(uint64_t units);
    // The chip's output ends: what the chip still holds back, then what the resampler holds.
    void finish();
    size_t queued_frames() const { return (queue_.size() - taken_) / 2; }
    // Adds up to `frames` queued stereo frames into `mix` and drops them from the queue.
    void take(float* mix, size_t frames);

private:
    opn::SampleRate source_rate() const;
    void render_source(int32_t* stereo, size_t frames);
    void start_resampler();
    void resample(const float* input, size_t frames);
    void render_chip(size_t frames);

    std::unique_ptr<opn::Chip> chip_;
    register_logs::SideDevice* device_ = nullptr;
    float left_gain_;
    float right_gain_;
    soxr* resampler_ = nullptr;
    opn::SampleRate rate_;
    uint64_t epoch_units_ = 0;     // song time the current rate began at
    uint64_t epoch_rendered_ = 0;  // chip samples rendered since then
    std::vector<int32_t> chip_output_;
    std::vector<float> chip_samples_;
    std::vector<float> queue_;  // interleaved stereo at the audio rate
    size_t taken_ = 0;
    // The chip's first samples, as long as its output delay, are dropped: each sound then comes
    // at its write's time.
    size_t delay_to_drop_;
};
