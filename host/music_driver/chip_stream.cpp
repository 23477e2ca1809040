#include "host/music_driver/chip_stream.h"

#include <algorithm>
#include <new>
#include <soxr.h>

#include "host/common/wide_unsigned.h"
#include "host/music_driver/song_decoder.h"

namespace {

constexpr size_t render_piece_frames = 1024;
// The chips' 16-bit sample scale, as the resampler's unit.
constexpr float chip_full_scale = 32768.0f;
constexpr size_t resampler_slack_frames = 64;

// The chip's rate, or one sample a second for a chip that gives none (no clock).
opn::SampleRate usable(opn::SampleRate rate)
{
    if (rate.clock == 0 || rate.clocks_per_sample == 0)
        return {};
    return rate;
}

}  // namespace

ChipStream::ChipStream(std::unique_ptr<opn::Chip> chip, bool left_muted, bool right_muted)
    : chip_(std::move(chip)),
      left_gain_(left_muted ? 0.0f : 1.0f),
      right_gain_(right_muted ? 0.0f : 1.0f),
      chip_output_(render_piece_frames * 2),
      chip_samples_(render_piece_frames * 2),
      delay_to_drop_(chip_->output_delay())
{
    start_resampler();
}

ChipStream::ChipStream(register_logs::SideDevice& device)
    : device_(&device),
      left_gain_(1.0f),
      right_gain_(1.0f),
      chip_output_(render_piece_frames * 2),
      chip_samples_(render_piece_frames * 2),
      delay_to_drop_(0)
{
    start_resampler();
}

ChipStream::~ChipStream()
{
    soxr_delete(resampler_);
}

opn::SampleRate ChipStream::source_rate() const
{
    if (device_)
        return {device_->clock(), device_->clocks_per_frame()};
    return chip_->sample_rate();
}

void ChipStream::render_source(int32_t* stereo, size_t frames)
{
    if (device_)
        device_->render(stereo, frames);
    else
        chip_->render(stereo, frames);
}

void ChipStream::start_resampler()
{
    rate_ = usable(source_rate());
    soxr_error_t error = nullptr;
    resampler_ = soxr_create(rate_.hertz(), output_sample_rate, 2, &error, nullptr, nullptr, nullptr);
    if (error != nullptr)
        throw std::bad_alloc();
}

void ChipStream::resample(const float* input, size_t frames)
{
    double output_frames = static_cast<double>(frames) * output_sample_rate / rate_.hertz();
    size_t capacity = static_cast<size_t>(output_frames) + resampler_slack_frames;
    for (;;) {
        size_t start = queue_.size();
        queue_.resize(start + capacity * 2);
        size_t used = 0;
        size_t produced = 0;
        soxr_process(resampler_, input, frames, &used, queue_.data() + start, capacity, &produced);
        queue_.resize(start + produced * 2);
        if (input != nullptr) {
            input += used * 2;
            frames -= used;
            if (frames == 0)
                return;
        } else if (produced == 0) {
            return;
        }
    }
}

void ChipStream::render_to(uint64_t units, uint64_t units_per_second)
{
    wide_unsigned elapsed = units - epoch_units_;
    // The chip sample the time falls in, exactly: no rounding of the rate drifts over a long song.
    auto clocks_per_unit_second = static_cast<wide_unsigned>(rate_.clocks_per_sample) * units_per_second;
    wide_unsigned position = elapsed * rate_.clock;
    uint64_t due = static_cast<uint64_t>(position / clocks_per_unit_second);
    while (epoch_rendered_ < due) {
        size_t frames = static_cast<size_t>(std::min<uint64_t>(due - epoch_rendered_, render_piece_frames));
        render_chip(frames);
        epoch_rendered_ += frames;
    }
    // The writes that follow were made this far into the next chip sample.
    if (chip_)
        chip_->place_writes(static_cast<double>(position % clocks_per_unit_second) /
                            static_cast<double>(clocks_per_unit_second));
    // Keep the queue from growing: drop what the mix has taken once it is most of it.
    if (taken_ > queue_.size() / 2) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken_));
        taken_ = 0;
    }
}

void ChipStream::render_chip(size_t frames)
{
    render_source(chip_output_.data(), frames);
    size_t dropped = std::min(delay_to_drop_, frames);
    delay_to_drop_ -= dropped;
    for (size_t sample = dropped * 2; sample < frames * 2; ++sample)
        chip_samples_[sample] = static_cast<float>(chip_output_[sample]) / chip_full_scale;
    resample(chip_samples_.data() + dropped * 2, frames - dropped);
}

void ChipStream::follow_rate(uint64_t units)
{
    if (usable(source_rate()) == rate_)
        return;
    resample(nullptr, 0);
    soxr_delete(resampler_);
    resampler_ = nullptr;
    start_resampler();
    epoch_units_ = units;
    epoch_rendered_ = 0;
}

void ChipStream::finish()
{
    for (size_t held = chip_ ? chip_->output_delay() : 0; held > 0;) {
        size_t frames = std::min(held, render_piece_frames);
        render_chip(frames);
        held -= frames;
    }
    resample(nullptr, 0);
}

void ChipStream::take(float* mix, size_t frames)
{
    size_t count = std::min(frames, queued_frames());
    const float* queued = queue_.data() + taken_;
    for (size_t frame = 0; frame < count; ++frame) {
        mix[2 * frame] += queued[2 * frame] * left_gain_;
        mix[2 * frame + 1] += queued[2 * frame + 1] * right_gain_;
    }
    taken_ += count * 2;
}
