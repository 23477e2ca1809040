// The 8-channel mixer: each sample at its own rate at o5 g, the two banks, loops (the bank's and
// the part's own), the volume steps and the linear volume, the nine pan places, and the sum
// held within 16 bits.
#include <gtest/gtest.h>

#include <cmath>

#include "host/pcm_sources/eight_channel_pcm.h"
#include "tests/host/pcm_sources/measure.h"

namespace {

using pcm_sources::EightChannelPcm;
using pcm_sources::PcmVoice;
using pcm_sources::PcmVoiceBank;
using namespace pcm_test;

constexpr uint32_t own_pitch = 0x49BB;

PcmVoice square(size_t frames, size_t period, int16_t high, uint32_t rate)
{
    PcmVoice voice;
    voice.rate = rate;
    for (size_t i = 0; i < frames; ++i)
        voice.frames.push_back(i % period < period / 2 ? high : static_cast<int16_t>(-high));
    return voice;
}

std::shared_ptr<PcmVoiceBank> bank_of(std::vector<std::pair<int, PcmVoice>> voices)
{
    auto bank = std::make_shared<PcmVoiceBank>();
    for (auto& [number, voice] : voices)
        bank->voices[static_cast<size_t>(number)] = std::move(voice);
    return bank;
}

std::vector<int32_t> render(EightChannelPcm& mixer, size_t frames)
{
    std::vector<int32_t> out(frames * 2);
    mixer.render(out.data(), frames);
    return out;
}

TEST(EightChannelPcm, EachSampleAtItsOwnRate)
{
    // A 20-frame square sounds at rate / 20 at o5 g, an octave up at twice that.
    const struct {
        uint32_t rate, delta_n;
        double hertz;
    } cases[] = {
        {16000, own_pitch, 800}, {22050, own_pitch, 1102.5}, {8000, own_pitch * 2, 800}, {16000, own_pitch / 2, 400}};
    for (const auto& c : cases) {
        EightChannelPcm mixer;
        mixer.set_bank(0, bank_of({{3, square(200000, 20, 10000, c.rate)}}));
        mixer.select(0, 3);
        mixer.set_pitch(0, c.delta_n);
        mixer.key_on(0);
        EXPECT_NEAR(rising_crossings(render(mixer, 44100), 0), c.hertz, 1.5) << c.rate << " " << c.delta_n;
    }
}

TEST(EightChannelPcm, TheSecondBankHoldsTheUpperNumbers)
{
    EightChannelPcm mixer;
    mixer.set_bank(1, bank_of({{5, square(1000, 10, 1000, 44100)}}));
    EXPECT_TRUE(mixer.has_voice(128 + 5));
    EXPECT_FALSE(mixer.has_voice(5));
    EXPECT_FALSE(mixer.has_voice(256));
    mixer.select(0, 5);  // nothing there: the channel stays silent
    mixer.key_on(0);
    EXPECT_FALSE(mixer.sounding(0));
    mixer.select(0, 133);
    mixer.key_on(0);
    EXPECT_TRUE(mixer.sounding(0));
}

TEST(EightChannelPcm, LoopsOfTheBankAndOfThePart)
{
    // A ramp at the output rate, one frame a frame: the loop shows as the values it repeats.
    PcmVoice ramp;
    ramp.rate = pcm_sources::mixer_rate;
    for (int i = 0; i < 10; ++i)
        ramp.frames.push_back(static_cast<int16_t>((i + 1) * 100));
    ramp.loop_start = 4;
    ramp.loop_end = 8;
    auto played = [&](bool own, int32_t start, int32_t end, size_t frames) {
        EightChannelPcm mixer;
        mixer.set_bank(0, bank_of({{0, ramp}}));
        mixer.select(0, 0);
        if (own)
            mixer.set_loop(0, start, end);
        mixer.set_pitch(0, own_pitch);  // one frame a frame: the ramp is at the output rate
        mixer.key_on(0);
        std::vector<int> values;
        for (size_t i = 0; i < frames; ++i)
            values.push_back(render(mixer, 1)[0] / 100);
        return values;
    };
    EXPECT_EQ(played(false, 0, 0, 14), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 5, 6}));
    EXPECT_EQ(played(true, 2, -1, 14), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4, 5, 6, 7}));
    EXPECT_EQ(played(true, -3, 0, 14), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 8, 9, 10, 8}));
    // Without a loop it plays once and falls silent.
    ramp.loop_end = 0;
    EXPECT_EQ(played(false, 0, 0, 12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
}

TEST(EightChannelPcm, VolumeStepsAndPanPlaces)
{
    auto sides = [](int level, int place, bool linear) {
        EightChannelPcm mixer;
        PcmVoice flat;
        flat.frames.assign(100, 16000);
        mixer.set_bank(0, bank_of({{0, flat}}));
        mixer.select(0, 0);
        if (linear)
            mixer.set_linear_volume(0, level);
        else
            mixer.set_volume(0, level);
        mixer.set_pan(0, place);
        mixer.key_on(0);
        std::vector<int32_t> out = render(mixer, 1);
        return std::pair(out[0], out[1]);
    };
    EXPECT_EQ(sides(15, 5, false), std::pair(16000, 16000));
    EXPECT_NEAR(sides(12, 5, false).first, 16000 * std::pow(10.0, -9.0 / 20), 1);
    EXPECT_EQ(sides(0, 5, false), std::pair(0, 0));
    EXPECT_EQ(sides(128, 5, true).first, 16000 * (128 * 65536 / 255) >> 16);
    const struct {
        int place;
        int32_t left, right;
    } places[] = {{1, 16000, 0},     {2, 16000, 4000}, {3, 16000, 8000}, {4, 16000, 12000},
                  {6, 12000, 16000}, {8, 4000, 16000}, {9, 0, 16000},    {0, 0, 0}};
    for (const auto& p : places)
        EXPECT_EQ(sides(15, p.place, false), std::pair(p.left, p.right)) << p.place;
}

TEST(EightChannelPcm, AllChannelsAtFullAreHeldWithinSixteenBits)
{
    EightChannelPcm mixer;
    mixer.set_bank(0, bank_of({{0, square(10000, 100, 32767, 44100)}}));
    for (int channel = 0; channel <= pcm_sources::emulated_adpcm_channel; ++channel) {
        mixer.select(channel, 0);
        mixer.set_pitch(channel, own_pitch);
        mixer.key_on(channel);
    }
    std::vector<int32_t> out = render(mixer, 200);
    // Nine full-scale squares in phase: clipped at the rails, never wrapped round.
    for (size_t frame = 0; frame < 200; ++frame) {
        int32_t expected = frame % 100 < 50 ? 32767 : -32767;
        EXPECT_EQ(out[2 * frame], expected) << frame;
        EXPECT_EQ(out[2 * frame + 1], expected) << frame;
    }
}

}  // namespace
