#include "host/pcm_sources/eight_channel_pcm.h"

#include <algorithm>

#include "host/pcm_sources/pcm86.h"
#include "host/pcm_sources/sample_pitch.h"

namespace pcm_sources {
namespace {

constexpr int32_t sample_limit = 32767;
constexpr int32_t full_pan = 4;

}  // namespace

EightChannelPcm::EightChannelPcm()
{
    for (Channel& each : channels_) {
        each.gain = volume_step_gain(pcm86_full_volume);
        restep(each);
    }
}

void EightChannelPcm::set_bank(int which, std::shared_ptr<const PcmVoiceBank> bank)
{
    banks_[static_cast<size_t>(std::clamp(which, 0, 2))] = std::move(bank);
    for (size_t index = 0; index < channels_.size(); ++index) {
        Channel& each = channels_[index];
        each.voice = voice(static_cast<int>(index), each.number);
        each.own_loop = false;
        each.sounding = false;
        restep(each);
    }
}

const PcmVoice* EightChannelPcm::voice(int channel, int number) const
{
    bool emulated = channel == emulated_adpcm_channel;
    if (number < 0 || number >= (emulated ? 1 : 2) * bank_voices)
        return nullptr;
    const auto& bank = banks_[emulated ? 2 : static_cast<size_t>(number / bank_voices)];
    if (!bank)
        return nullptr;
    const PcmVoice& found = bank->voices[static_cast<size_t>(number % bank_voices)];
    return found.present() ? &found : nullptr;
}

void EightChannelPcm::select(int index, int number)
{
    Channel& chosen = channel(index);
    chosen.number = number;
    chosen.voice = voice(index, number);
    chosen.own_loop = false;
    restep(chosen);
}

void EightChannelPcm::set_loop(int index, int32_t loop_start, int32_t loop_end)
{
    Channel& chosen = channel(index);
    if (!chosen.voice)
        return;
    auto length = static_cast<int64_t>(chosen.voice->frames.size());
    int64_t frames_per_byte = chosen.voice->frames_per_byte;
    int64_t start = loop_start >= 0 ? loop_start * frames_per_byte : length + loop_start * frames_per_byte;
    int64_t end = loop_end > 0 ? loop_end * frames_per_byte : length + loop_end * frames_per_byte;
    chosen.loop_start = static_cast<uint32_t>(std::clamp<int64_t>(start, 0, length));
    chosen.loop_end = static_cast<uint32_t>(std::clamp<int64_t>(end, 0, length));
    chosen.own_loop = true;
}

void EightChannelPcm::restep(Channel& chosen)
{
    uint32_t rate = chosen.voice ? chosen.voice->rate : default_sample_rate;
    chosen.step = sample_step(rate, 1, chosen.delta_n, mixer_rate);
}

void EightChannelPcm::set_pitch(int index, uint32_t delta_n)
{
    Channel& chosen = channel(index);
    chosen.delta_n = delta_n;
    restep(chosen);
}

void EightChannelPcm::set_volume(int index, int level)
{
    channel(index).gain = volume_step_gain(level);
}

void EightChannelPcm::set_linear_volume(int index, int volume)
{
    channel(index).gain = std::clamp(volume, 0, 255) * 65536 / 255;
}

void EightChannelPcm::set_pan(int index, int place)
{
    Channel& chosen = channel(index);
    if (place <= 0 || place > pan_places) {
        chosen.left = chosen.right = 0;
        return;
    }
    chosen.left = std::min(full_pan, pan_places - place);
    chosen.right = std::min(full_pan, place - 1);
}

void EightChannelPcm::key_on(int index)
{
    Channel& chosen = channel(index);
    chosen.position = 0;
    chosen.sounding = chosen.voice != nullptr;
}

void EightChannelPcm::stop(int index)
{
    channel(index).sounding = false;
}

int32_t EightChannelPcm::next_value(Channel& chosen)
{
    const PcmVoice& voice = *chosen.voice;
    auto length = static_cast<uint32_t>(voice.frames.size());
    uint32_t loop_start = chosen.own_loop ? chosen.loop_start : voice.loop_start;
    uint32_t loop_end = chosen.own_loop ? chosen.loop_end : voice.loop_end;
    bool loops = loop_end > loop_start;
    auto whole = static_cast<uint32_t>(chosen.position >> step_fraction_bits);
    if (loops && whole >= loop_end) {
        uint64_t span = uint64_t{loop_end - loop_start} << step_fraction_bits;
        chosen.position = (uint64_t{loop_start} << step_fraction_bits) +
                          (chosen.position - (uint64_t{loop_end} << step_fraction_bits)) % span;
        whole = static_cast<uint32_t>(chosen.position >> step_fraction_bits);
    }
    if (whole >= length) {
        chosen.sounding = false;
        return 0;
    }
    // Between two frames the value moves in a straight line; past the loop's end it heads for
    // the loop's start, past the sample's end for silence.
    uint32_t after = whole + 1;
    int32_t next = after < (loops ? loop_end : length) ? voice.frames[after] : loops ? voice.frames[loop_start] : 0;
    auto fraction = static_cast<int32_t>(chosen.position & ((1u << step_fraction_bits) - 1));
    int32_t value = voice.frames[whole] +
                    static_cast<int32_t>((int64_t{next - voice.frames[whole]} * fraction) >> step_fraction_bits);
    chosen.position += chosen.step;
    return value;
}

void EightChannelPcm::render(int32_t* stereo, size_t frames)
{
    for (size_t frame = 0; frame < frames; ++frame) {
        int32_t left = 0;
        int32_t right = 0;
        for (Channel& each : channels_) {
            if (!each.sounding)
                continue;
            int32_t value = next_value(each);
            if (!each.sounding)
                continue;
            auto scaled = static_cast<int32_t>((int64_t{value} * each.gain) >> 16);
            left += scaled * each.left / full_pan;
            right += scaled * each.right / full_pan;
        }
        stereo[2 * frame] = std::clamp(left, -sample_limit, sample_limit);
        stereo[2 * frame + 1] = std::clamp(right, -sample_limit, sample_limit);
    }
}

}  // namespace pcm_sources
