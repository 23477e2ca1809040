// Plays a register log: its commands drive the chips, each chip is resampled to the audio
// rate, and the mix has its DC removed and is kept within 16 bits.
#include "host/music_driver/register_log_decoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/music_driver/chip_stream.h"
#include "host/register_logs/log_player.h"

namespace {

// The longest stretch of song time rendered at once, in output frames.
constexpr uint64_t step_frames = 1024;
// The DC blocker's pole: a high-pass a few hertz wide, as a sound board's output capacitor.
constexpr double dc_cutoff_hertz = 5.0;
constexpr float sample_limit = 32767.0f;

struct ChipSink : register_logs::LogSink {
    std::vector<std::unique_ptr<ChipStream>>* streams = nullptr;
    void write_register(int chip, int port, uint8_t address, uint8_t data) override
    {
        (*streams)[chip]->chip().write(port, address, data);
    }
    void write_memory(int chip, size_t offset, std::span<const uint8_t> bytes) override
    {
        (*streams)[chip]->chip().write_adpcm_memory(offset, bytes);
    }
};

class RegisterLogDecoder : public SongDecoder {
public:
    RegisterLogDecoder(std::unique_ptr<register_logs::TimedWrites> writes, const ChipMaker& make_chip);
    int render(int16_t* stereo, int frames) override;

private:
    void advance();
    void mix_out(int16_t* stereo, size_t frames);

    std::unique_ptr<register_logs::TimedWrites> writes_;
    std::vector<std::unique_ptr<ChipStream>> streams_;
    ChipSink sink_;
    uint64_t units_per_second_;
    uint64_t step_units_;
    uint64_t elapsed_units_ = 0;
    uint64_t pending_units_ = 0;
    bool finished_ = false;
    float gain_;
    float dc_pole_;
    float dc_input_[2] = {0, 0};
    float dc_output_[2] = {0, 0};
    std::vector<float> mix_;
};

RegisterLogDecoder::RegisterLogDecoder(std::unique_ptr<register_logs::TimedWrites> writes, const ChipMaker& make_chip)
    : writes_(std::move(writes))
{
    const register_logs::LogLayout& layout = writes_->layout();
    for (const register_logs::LogChip& log_chip : layout.chips) {
        std::unique_ptr<opn::Chip> chip = make_chip(log_chip.type, log_chip.clock);
        streams_.push_back(std::make_unique<ChipStream>(std::move(chip), log_chip.left_muted, log_chip.right_muted));
    }
    // The devices beside the chips join the mix after them, so chip numbers still index streams_.
    for (register_logs::SideDevice* device : writes_->side_devices())
        streams_.push_back(std::make_unique<ChipStream>(*device));
    sink_.streams = &streams_;
    units_per_second_ = layout.units_per_second;
    step_units_ = std::max<uint64_t>(1, units_per_second_ * step_frames / output_sample_rate);
    gain_ = static_cast<float>(layout.gain);
    dc_pole_ = static_cast<float>(1.0 - 2.0 * M_PI * dc_cutoff_hertz / output_sample_rate);
}

void RegisterLogDecoder::advance()
{
    if (pending_units_ == 0) {
        pending_units_ = writes_->run_to_wait(sink_);
        for (auto& stream : streams_)
            stream->follow_rate(elapsed_units_);
        if (pending_units_ == 0) {
            for (auto& stream : streams_)
                stream->finish();
            finished_ = true;
            return;
        }
    }
    uint64_t step = std::min(pending_units_, step_units_);
    elapsed_units_ += step;
    pending_units_ -= step;
    for (auto& stream : streams_)
        stream->render_to(elapsed_units_, units_per_second_);
}

void RegisterLogDecoder::mix_out(int16_t* stereo, size_t frames)
{
    mix_.assign(frames * 2, 0.0f);
    for (auto& stream : streams_)
        stream->take(mix_.data(), frames);
    for (size_t sample = 0; sample < frames * 2; ++sample) {
        int channel = sample & 1;
        float input = mix_[sample] * gain_;
        float output = input - dc_input_[channel] + dc_pole_ * dc_output_[channel];
        dc_input_[channel] = input;
        dc_output_[channel] = output;
        float scaled = std::clamp(output * sample_limit, -sample_limit - 1.0f, sample_limit);
        stereo[sample] = static_cast<int16_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
    }
}

int RegisterLogDecoder::render(int16_t* stereo, int frames)
{
    size_t produced = 0;
    size_t wanted = frames > 0 ? static_cast<size_t>(frames) : 0;
    while (produced < wanted) {
        size_t ready = SIZE_MAX;
        size_t most = 0;
        for (auto& stream : streams_) {
            ready = std::min(ready, stream->queued_frames());
            most = std::max(most, stream->queued_frames());
        }
        // Once the chips have finished, the longest queue plays out with the others silent.
        if (finished_)
            ready = most;
        if (ready > 0) {
            size_t count = std::min(ready, wanted - produced);
            mix_out(stereo + produced * 2, count);
            produced += count;
            continue;
        }
        if (finished_)
            break;
        advance();
    }
    return static_cast<int>(produced);
}

}  // namespace

std::unique_ptr<SongDecoder> make_timed_writes_decoder(std::unique_ptr<register_logs::TimedWrites> writes,
                                                       const ChipMaker& make_chip)
{
    return std::make_unique<RegisterLogDecoder>(std::move(writes), make_chip);
}

std::unique_ptr<SongDecoder> make_register_log_decoder(std::unique_ptr<register_logs::LogFormat> format, bool loop,
                                                       const ChipMaker& make_chip)
{
    return make_timed_writes_decoder(std::make_unique<register_logs::LogPlayer>(std::move(format), loop), make_chip);
}
