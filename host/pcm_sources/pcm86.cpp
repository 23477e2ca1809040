#include "host/pcm_sources/pcm86.h"

#include <algorithm>
#include <cmath>

namespace pcm_sources {
namespace {

constexpr int32_t unity_gain = 65536;
constexpr double decibels_per_step = 3.0;

}  // namespace

int32_t volume_step_gain(int level)
{
    static const std::array<int32_t, pcm86_full_volume + 1> gains = [] {
        std::array<int32_t, pcm86_full_volume + 1> table{};
        for (int step = 1; step <= pcm86_full_volume; ++step)
            table[static_cast<size_t>(step)] = static_cast<int32_t>(
                std::lround(unity_gain * std::pow(10.0, -decibels_per_step * (pcm86_full_volume - step) / 20.0)));
        return table;
    }();
    return gains[static_cast<size_t>(std::clamp(level, 0, pcm86_full_volume))];
}

Pcm86::Pcm86() : gain_(volume_step_gain(pcm86_full_volume))
{
}

void Pcm86::set_rate(int code)
{
    rate_code_ = std::clamp(code, 0, pcm86_rates - 1);
}

void Pcm86::set_format(bool sixteen_bits, bool stereo)
{
    sixteen_bits_ = sixteen_bits;
    stereo_ = stereo;
}

void Pcm86::set_outputs(bool left, bool right)
{
    left_on_ = left;
    right_on_ = right;
}

void Pcm86::set_volume(int level)
{
    gain_ = volume_step_gain(level);
}

void Pcm86::reset_fifo()
{
    read_ = 0;
    fill_ = 0;
}

size_t Pcm86::write_fifo(std::span<const uint8_t> bytes)
{
    size_t taken = std::min(bytes.size(), pcm86_fifo_bytes - fill_);
    size_t write = (read_ + fill_) % pcm86_fifo_bytes;
    for (size_t i = 0; i < taken; ++i)
        fifo_[(write + i) % pcm86_fifo_bytes] = bytes[i];
    fill_ += taken;
    dropped_ += bytes.size() - taken;
    return taken;
}

int32_t Pcm86::take_sample()
{
    auto next = [this] {
        uint8_t byte = fifo_[read_];
        read_ = (read_ + 1) % pcm86_fifo_bytes;
        --fill_;
        return byte;
    };
    if (!sixteen_bits_)
        return static_cast<int8_t>(next()) * 256;
    uint8_t high = next();
    return static_cast<int16_t>(high << 8 | next());
}

void Pcm86::render(int32_t* stereo, size_t frames)
{
    for (size_t frame = 0; frame < frames; ++frame) {
        int32_t left = 0;
        int32_t right = 0;
        if (playing_) {
            if (fill_ <= threshold_ && filler_)
                filler_(*this);
            if (fill_ >= frame_bytes()) {
                left = take_sample();
                right = stereo_ ? take_sample() : left;
            } else {
                ++underruns_;
            }
        }
        stereo[2 * frame] = left_on_ ? static_cast<int32_t>((int64_t{left} * gain_) >> 16) : 0;
        stereo[2 * frame + 1] = right_on_ ? static_cast<int32_t>((int64_t{right} * gain_) >> 16) : 0;
    }
}

}  // namespace pcm_sources
