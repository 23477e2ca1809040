// Takes the driver's output (stereo 16-bit at output_sample_rate) to the rate of a recording.
#pragma once
#include <cstdint>
#include <vector>

#include <soxr.h>

class RenderResampler {
public:
    explicit RenderResampler(int target_rate);
    ~RenderResampler();
    RenderResampler(const RenderResampler&) = delete;
    RenderResampler& operator=(const RenderResampler&) = delete;

    bool ready() const { return resampler_ != nullptr; }
    // Frames at the target rate for `frames` input frames; an empty `stereo` flushes what is held.
    const std::vector<int16_t>& convert(const int16_t* stereo, int frames);

private:
    soxr_t resampler_ = nullptr;
    double ratio_;
    std::vector<int16_t> output_;
};
