// The 8-channel PCM driver's mixer: eight channels (and one more for the emulated ADPCM part),
// each a sample of the two banks at the note's pitch with its loop, volume and pan, summed and
// held within 16 bits at 44.1 kHz (docs/m-song-pcm.md).
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "host/pcm_sources/pcm_voices.h"
#include "host/register_logs/timed_writes.h"

namespace pcm_sources {

constexpr int mixer_channels = 8;
// The emulated ADPCM part's channel, beside the eight.
constexpr int emulated_adpcm_channel = mixer_channels;
constexpr uint32_t mixer_rate = 44100;
constexpr int pan_centre = 5;
constexpr int pan_places = 9;

class EightChannelPcm : public register_logs::SideDevice {
public:
    EightChannelPcm();

    // Bank 0 holds @0-@127 and bank 1 @128-@255 of the eight channels; bank 2 @0-@127 of the
    // emulated ADPCM part's channel.
    void set_bank(int which, std::shared_ptr<const PcmVoiceBank> bank);
    bool has_voice(int number) const { return voice(0, number) != nullptr; }

    // What the channel's next notes play: the voice and its own loop (until a `select`, @0).
    void select(int channel, int number);
    // The part's own loop, in bytes of the bank's data: positive from the start, negative from
    // the end (the end also when 0); replaces the voice's.
    void set_loop(int channel, int32_t loop_start, int32_t loop_end);
    void set_pitch(int channel, uint32_t delta_n);
    void set_volume(int channel, int level);          // 0-15, 3 dB a step
    void set_linear_volume(int channel, int volume);  // 0-255, linear (the emulated ADPCM)
    void set_pan(int channel, int place);             // 0 silent, 1 left ... 5 centre ... 9 right
    void key_on(int channel);
    void stop(int channel);
    bool sounding(int channel) const { return channels_[static_cast<size_t>(channel)].sounding; }

    uint32_t clock() const override { return mixer_rate; }
    uint32_t clocks_per_frame() const override { return 1; }
    void render(int32_t* stereo, size_t frames) override;

private:
    struct Channel {
        int number = 0;
        const PcmVoice* voice = nullptr;
        bool own_loop = false;
        uint32_t loop_start = 0, loop_end = 0;
        uint32_t delta_n = 0x49BB;
        uint64_t step = 0;
        int32_t gain = 0;             // 65536ths
        int32_t left = 4, right = 4;  // quarters
        bool sounding = false;
        uint64_t position = 0;  // 65536ths of a frame
    };

    const PcmVoice* voice(int channel, int number) const;
    Channel& channel(int index) { return channels_[static_cast<size_t>(index)]; }
    void restep(Channel& channel);
    int32_t next_value(Channel& channel);

    std::array<std::shared_ptr<const PcmVoiceBank>, 3> banks_;
    std::array<Channel, mixer_channels + 1> channels_{};
};

}  // namespace pcm_sources
