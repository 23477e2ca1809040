// Feeds arbitrary bytes to the readers of the PCM banks (.P86, .PZI, .PVI, .PPS), checks that
// every sample they accept lies inside its data, and plays each through its device a little.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "host/pcm_sources/eight_channel_pcm.h"
#include "host/pcm_sources/p86_bank.h"
#include "host/pcm_sources/pcm86.h"
#include "host/pcm_sources/pcm86_player.h"
#include "host/pcm_sources/pps_bank.h"
#include "host/pcm_sources/pvi_bank.h"
#include "host/pcm_sources/pzi_bank.h"
#include "host/pcm_sources/ssg_pcm_drums.h"

namespace {

constexpr size_t played_frames = 512;

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "PCM bank reader: %s\n", what);
    std::abort();
}

void check_p86(std::span<const uint8_t> bytes)
{
    auto bank = pcm_sources::read_p86_bank(bytes);
    if (!bank)
        return;
    for (const pcm_sources::P86Sample& sample : bank->samples)
        require(!sample.present() || size_t{sample.start} + sample.length <= bank->data.size(), "a .P86 sample inside");
    pcm_sources::Pcm86 board;
    pcm_sources::Pcm86Player player(board);
    player.set_bank(std::make_shared<pcm_sources::P86Bank>(std::move(*bank)));
    std::vector<int32_t> out(played_frames * 2);
    for (int number = 0; number < pcm_sources::p86_samples; number += 37) {
        player.select_sample(number);
        player.set_repeat(-3, 0, 0x8000);
        player.set_pitch(0xFFFFF);
        player.key_on();
        board.render(out.data(), played_frames);
        player.key_off();
        board.render(out.data(), played_frames);
    }
}

void check_voices(const pcm_sources::PcmVoiceBank& voices)
{
    for (const pcm_sources::PcmVoice& voice : voices.voices)
        require(!voice.loops() || voice.loop_end <= voice.frames.size(), "a loop inside its sample");
    pcm_sources::EightChannelPcm mixer;
    mixer.set_bank(0, std::make_shared<pcm_sources::PcmVoiceBank>(voices));
    std::vector<int32_t> out(played_frames * 2);
    for (int channel = 0; channel < pcm_sources::mixer_channels; ++channel) {
        mixer.select(channel, channel * 17);
        mixer.set_loop(channel, -channel, channel - 4);
        mixer.set_pitch(channel, 0x1FFFF);
        mixer.key_on(channel);
    }
    mixer.render(out.data(), played_frames);
}

void check_pzi(std::span<const uint8_t> bytes)
{
    auto bank = pcm_sources::read_pzi_bank(bytes);
    if (!bank)
        return;
    for (const pcm_sources::PziSample& sample : bank->samples)
        require(!sample.present() || size_t{sample.start} + sample.length <= bank->data.size(), "a .PZI sample inside");
    check_voices(pcm_sources::pzi_voices(*bank));
}

void check_pvi(std::span<const uint8_t> bytes)
{
    auto bank = pcm_sources::read_pvi_bank(bytes);
    if (!bank)
        return;
    for (const pcm_sources::PviSample& sample : bank->samples)
        require(!sample.present() ||
                    (sample.start_unit <= sample.stop_unit &&
                     (size_t{sample.stop_unit} + 1) * pcm_sources::pvi_unit_bytes <= bank->data.size()),
                "a .PVI sample inside");
    check_voices(pcm_sources::pvi_voices(*bank));
}

void check_pps(std::span<const uint8_t> bytes)
{
    auto bank = pcm_sources::read_pps_bank(bytes);
    if (!bank)
        return;
    for (const pcm_sources::PpsSound& sound : bank->sounds)
        require(!sound.present() || (sound.start >= pcm_sources::pps_header_bytes &&
                                     size_t{sound.start} + sound.length <= bank->file.size()),
                "a .PPS sound inside");
    pcm_sources::SsgPcmDrums drums(8190);
    drums.set_bank(std::make_shared<pcm_sources::PpsBank>(std::move(*bank)));
    drums.set_double(true);
    drums.hit(0x3FFF);
    std::vector<int32_t> out(played_frames * 2);
    drums.render(out.data(), played_frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    check_p86(bytes);
    check_pzi(bytes);
    check_pvi(bytes);
    check_pps(bytes);
    return 0;
}
