// Waveforms computed here; the drums use a fixed-seed noise so every build writes the same bytes.
#include "host/demo_music/demo_instruments.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int cycle_bytes = 32;
constexpr double pi = 3.14159265358979323846;

ModuleSample looped_cycle(const char* name, int volume, int8_t (*wave)(int position))
{
    ModuleSample sample;
    sample.name = name;
    sample.volume = volume;
    for (int repeat = 0; repeat < 4; ++repeat)
        for (int position = 0; position < cycle_bytes; ++position)
            sample.data.push_back(wave(position));
    sample.loop_start = 0;
    sample.loop_length = static_cast<int>(sample.data.size());
    return sample;
}

int8_t square_wave(int position)
{
    return position < cycle_bytes / 2 ? 72 : -72;
}
int8_t narrow_pulse(int position)
{
    return position < cycle_bytes / 4 ? 64 : -64;
}
int8_t triangle_wave(int position)
{
    int rising = position < cycle_bytes / 2 ? position : cycle_bytes - position;
    return static_cast<int8_t>(rising * 16 - 128 + 8);
}
int8_t saw_wave(int position)
{
    return static_cast<int8_t>(position * 8 - 128);
}

uint32_t noise_state = 0x1234567u;
int8_t next_noise()
{
    noise_state = noise_state * 1103515245u + 12345u;
    return static_cast<int8_t>((noise_state >> 16) & 0xFF);
}

ModuleSample drum(const char* name, int length, double decay, bool tonal)
{
    ModuleSample sample;
    sample.name = name;
    sample.volume = 64;
    double phase = 0;
    for (int index = 0; index < length; ++index) {
        double envelope = std::exp(-decay * index / length);
        double value;
        if (tonal) {
            double frequency = 180.0 * std::exp(-3.0 * index / length) + 45.0;  // falling pitch
            phase += 2 * pi * frequency / 8287.0;
            value = std::sin(phase) * 120;
        } else {
            value = next_noise();
        }
        sample.data.push_back(static_cast<int8_t>(value * envelope));
    }
    if (sample.data.size() % 2 != 0)
        sample.data.push_back(0);
    return sample;
}

}  // namespace

std::vector<ModuleSample> demo_instruments()
{
    noise_state = 0x1234567u;
    return {
        looped_cycle("square lead", 44, square_wave),
        looped_cycle("pulse lead", 40, narrow_pulse),
        looped_cycle("triangle chords", 36, triangle_wave),
        looped_cycle("saw bass", 48, saw_wave),
        drum("kick", 2400, 4.0, true),
        drum("snare", 2000, 5.0, false),
        drum("hi-hat", 500, 6.0, false),
    };
}
