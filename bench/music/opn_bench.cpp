// Benchmark of our OPNA core: render speed as a multiple of real time on one core, with all six
// FM channels, the three SSG channels, the ADPCM-B channel and the rhythm section busy.
#include <chrono>
#include <cstdio>
#include <vector>

#include "host/opn/opn_chip.h"

namespace {

constexpr double seconds_rendered = 60;
constexpr size_t frames_per_block = 1024;
constexpr int rhythm_interval_blocks = 8;

void write_fm_voice(opn::Chip& chip, int port, int channel)
{
    chip.write(port, 0xB0 + channel, 0x3C);         // feedback 7, algorithm 4
    chip.write(port, 0xB4 + channel, 0xC0 | 0x33);  // both sides, AM and PM sensitivity
    for (int slot = 0; slot < 4; ++slot) {
        int offset = channel + 4 * slot;
        chip.write(port, 0x30 + offset, 0x11 + slot);
        chip.write(port, 0x40 + offset, slot % 2 ? 0x00 : 0x18);
        chip.write(port, 0x50 + offset, 0x1F);
        chip.write(port, 0x60 + offset, 0x85);
        chip.write(port, 0x70 + offset, 0x02);
        chip.write(port, 0x80 + offset, 0x24);
    }
    int f_number = 600 + 80 * channel + 40 * port;
    chip.write(port, 0xA4 + channel, (4 << 3) | (f_number >> 8));
    chip.write(port, 0xA0 + channel, f_number & 0xFF);
}

void start_everything(opn::Chip& chip)
{
    chip.write(0, 0x29, 0x80);
    chip.write(0, 0x22, 0x0B);
    for (int port = 0; port < 2; ++port)
        for (int channel = 0; channel < 3; ++channel)
            write_fm_voice(chip, port, channel);
    for (int code : {0, 1, 2, 4, 5, 6})
        chip.write(0, 0x28, 0xF0 | code);
    // SSG: three tones, noise on the third, the envelope on the second.
    chip.write(0, 0x07, 0x1B);
    for (int channel = 0; channel < 3; ++channel) {
        chip.write(0, 2 * channel, 0x40 + 0x30 * channel);
        chip.write(0, 2 * channel + 1, 0x01);
        chip.write(0, 0x08 + channel, 0x0C);
    }
    chip.write(0, 0x09, 0x10);
    chip.write(0, 0x06, 0x08);
    chip.write(0, 0x0B, 0x00);
    chip.write(0, 0x0C, 0x04);
    chip.write(0, 0x0D, 0x0E);
    // ADPCM-B: 64 KB of changing nibbles, repeating.
    std::vector<uint8_t> sample(64 * 1024);
    for (size_t i = 0; i < sample.size(); ++i)
        sample[i] = static_cast<uint8_t>((i * 37) ^ (i >> 5));
    chip.write_adpcm_memory(0, sample);
    chip.write(1, 0x01, 0xC2);
    chip.write(1, 0x02, 0x00);
    chip.write(1, 0x03, 0x00);
    chip.write(1, 0x04, 0xFF);
    chip.write(1, 0x05, 0x07);
    chip.write(1, 0x09, 0x00);
    chip.write(1, 0x0A, 0x50);
    chip.write(1, 0x0B, 0x80);
    chip.write(1, 0x00, 0xB0);
    // Rhythm: all six at full level.
    chip.write(0, 0x11, 0x3F);
    for (int instrument = 0; instrument < 6; ++instrument)
        chip.write(0, 0x18 + instrument, 0xDF);
}

}  // namespace

int main()
{
    auto chip = opn::make_chip(opn::ChipType::ym2608, opn::ym2608_default_clock);
    start_everything(*chip);
    auto frames = static_cast<size_t>(seconds_rendered * chip->sample_rate().hertz());
    std::vector<int32_t> buffer(2 * frames_per_block);
    int64_t checksum = 0;
    auto start = std::chrono::steady_clock::now();
    for (size_t done = 0, block = 0; done < frames; done += frames_per_block, ++block) {
        if (block % rhythm_interval_blocks == 0)
            chip->write(0, 0x10, 0x3F);
        chip->render(buffer.data(), frames_per_block);
        checksum += buffer[0] + buffer[2 * frames_per_block - 1];
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("OPNA render, all channels busy: %.0fx real time (%.1f s of sound in %.3f s, checksum %lld)\n",
                seconds_rendered / elapsed.count(), seconds_rendered, elapsed.count(),
                static_cast<long long>(checksum));
    return 0;
}
