#include "host/music_driver/render_resampler.h"

#include <cmath>

#include "host/music_driver/song_decoder.h"

namespace {

constexpr unsigned channels = 2;
constexpr size_t slack_frames = 64;  // what the filter may release beyond the ratio in one call
constexpr size_t flush_frames = 4096;

}

RenderResampler::RenderResampler(int target_rate) : ratio_(static_cast<double>(target_rate) / output_sample_rate)
{
    soxr_error_t error = nullptr;
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    io.flags |= SOXR_NO_DITHER;  // rounded, so that a render is the same every time
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    resampler_ = soxr_create(output_sample_rate, target_rate, channels, &error, &io, &quality, nullptr);
    if (error != nullptr)
        resampler_ = nullptr;
}

RenderResampler::~RenderResampler()
{
    soxr_delete(resampler_);
}

const std::vector<int16_t>& RenderResampler::convert(const int16_t* stereo, int frames)
{
    size_t capacity = stereo != nullptr ? static_cast<size_t>(std::ceil(frames * ratio_)) + slack_frames : flush_frames;
    output_.resize(capacity * channels);
    size_t used = 0, produced = 0;
    soxr_process(resampler_, stereo, stereo != nullptr ? static_cast<size_t>(frames) : 0, &used, output_.data(),
                 capacity, &produced);
    output_.resize(produced * channels);
    return output_;
}
