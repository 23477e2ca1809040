// All the PCM sources at full level at once beside a chip, through the chips' decoder: each is
// heard, and their sum is held at the mix's rails, never wrapped round.
#include <gtest/gtest.h>

#include <memory>

#include "host/music_driver/register_log_decoder.h"
#include "host/opn/tables.h"
#include "host/pcm_sources/eight_channel_pcm.h"
#include "host/pcm_sources/pcm86_player.h"
#include "host/pcm_sources/ssg_pcm_drums.h"
#include "tests/host/pcm_sources/bank_builders.h"

namespace {

using namespace pcm_test;

constexpr size_t half_period = 441;  // a 50 Hz square at 44.1 kHz
constexpr uint32_t one_frame_a_frame_86 = 50334;
constexpr uint32_t own_pitch = 0x49BB;

// Keys every source on at the start, then waits a second in pieces.
class AllSources : public register_logs::TimedWrites {
public:
    AllSources() : player_(pcm86_), drums_(opn::ssg_full_scale)
    {
        layout_.chips = {register_logs::LogChip{}};
        layout_.units_per_second = 44100;

        player_.set_bank(std::make_shared<pcm_sources::P86Bank>(
            *pcm_sources::read_p86_bank(p86_bank({{0, 100000}}, signed_square(100000, 2 * half_period, 127)))));
        auto voices = std::make_shared<pcm_sources::PcmVoiceBank>();
        pcm_sources::PcmVoice& square = voices->voices[0];
        square.rate = 44100;
        for (size_t i = 0; i < 100000; ++i)
            square.frames.push_back(i % (2 * half_period) < half_period ? 32767 : -32767);
        mixer_.set_bank(0, voices);
        // 50 Hz at 16 kHz: 160 frames at the top level, 160 silent, two levels a byte.
        std::vector<uint8_t> levels;
        for (int i = 0; i < 8000; ++i)
            levels.push_back(i % 160 < 80 ? 0xFF : 0x00);
        drums_.set_bank(std::make_shared<pcm_sources::PpsBank>(
            *pcm_sources::read_pps_bank(pps_bank({{0x54, static_cast<uint16_t>(levels.size()), 0, 15}}, levels))));
    }

    const register_logs::LogLayout& layout() const override { return layout_; }
    std::vector<register_logs::SideDevice*> side_devices() override { return {&pcm86_, &mixer_, &drums_}; }

    uint64_t run_to_wait(register_logs::LogSink&) override
    {
        if (waits_ == 0) {
            player_.select_sample(0);
            player_.set_volume(255);
            player_.set_pitch(one_frame_a_frame_86);
            player_.key_on();
            for (int channel = 0; channel <= pcm_sources::emulated_adpcm_channel; ++channel) {
                mixer_.select(channel, 0);
                mixer_.set_pitch(channel, own_pitch);
                mixer_.key_on(channel);
            }
            drums_.hit(1);
        }
        return waits_++ < 100 ? 441 : 0;
    }

private:
    register_logs::LogLayout layout_;
    pcm_sources::Pcm86 pcm86_;
    pcm_sources::Pcm86Player player_;
    pcm_sources::EightChannelPcm mixer_;
    pcm_sources::SsgPcmDrums drums_;
    int waits_ = 0;
};

TEST(MixedSources, HeardTogetherAndHeldAtTheRails)
{
    auto decoder = make_timed_writes_decoder(
        std::make_unique<AllSources>(), [](opn::ChipType type, uint32_t clock) { return opn::make_chip(type, clock); });
    std::vector<int16_t> out(44100 * 2);
    ASSERT_EQ(decoder->render(out.data(), 44100), 44100);
    // Away from the edges (where the resamplers ring), each half of the square is at its rail.
    int checked = 0;
    for (size_t frame = 0; frame < 40000; ++frame) {
        size_t within = frame % (2 * half_period);
        bool high = within < half_period;
        size_t from_edge = within % half_period;
        if (from_edge < 120 || from_edge > half_period - 40)
            continue;
        for (int side = 0; side < 2; ++side) {
            int16_t value = out[2 * frame + static_cast<size_t>(side)];
            if (high)
                ASSERT_GT(value, 30000) << frame;
            else
                ASSERT_LT(value, -30000) << frame;
        }
        ++checked;
    }
    EXPECT_GT(checked, 20000);
}

}  // namespace
