#include "host/opn/drums/drum_sounds.h"

#include <algorithm>
#include <cmath>

namespace opn::drums {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double peak = 1900;  // of the 12-bit range's 2047
constexpr double fade_out_seconds = 0.004;

// A small fixed-seed generator, so every build makes the same image.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) { }
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// One-pole filters for shaping noise.
struct LowPass {
    double coefficient, state = 0;
    double operator()(double x) { return state += coefficient * (x - state); }
};
struct HighPass {
    LowPass low;
    double operator()(double x) { return x - low(x); }
};

double one_pole(double cutoff_hz, double rate)
{
    return 1 - std::exp(-2 * pi * cutoff_hz / rate);
}

double decay(double t, double seconds)
{
    return std::exp(-t / seconds);
}

// A kick: a sine falling from 160 to 50 Hz with a short click on top.
double bass_drum(double t, double rate, Noise& noise, double& phase)
{
    double frequency = 50 + 110 * decay(t, 0.012);
    phase += 2 * pi * frequency / rate;
    return std::sin(phase) * decay(t, 0.030) + 0.3 * noise.next() * decay(t, 0.002);
}

// Two drum-head tones and a band of snare noise.
double snare(double t, Noise& noise, HighPass& band_low, LowPass& band_high)
{
    double head = 0.45 * std::sin(2 * pi * 185 * t) + 0.25 * std::sin(2 * pi * 330 * t);
    double wires = band_high(band_low(noise.next()));
    return head * decay(t, 0.018) + 1.6 * wires * decay(t, 0.028);
}

// Inharmonic square waves, as a cymbal's metal, with bright noise.
double metal(double t, Noise& noise, HighPass& bright)
{
    static constexpr double partials[] = {587, 845, 1253, 1709, 2316, 3140};
    double sum = 0;
    for (double f : partials)
        sum += std::sin(2 * pi * f * t) >= 0 ? 1 : -1;
    return 0.05 * sum + 0.7 * bright(noise.next());
}

double tom(double t, Noise& noise)
{
    double frequency = 150 + 70 * decay(t, 0.020);
    return std::sin(2 * pi * frequency * t) * decay(t, 0.030) + 0.1 * noise.next() * decay(t, 0.003);
}

double rim_shot(double t)
{
    return (0.6 * std::sin(2 * pi * 1720 * t) + 0.4 * std::sin(2 * pi * 510 * t)) * decay(t, 0.0035);
}

}  // namespace

std::vector<int16_t> synthesise(Drum drum, size_t count, double sample_rate)
{
    std::vector<int16_t> samples(count);
    Noise noise(0x2608u + static_cast<uint32_t>(drum) * 7919u);
    HighPass band_low{{one_pole(1500, sample_rate)}};
    LowPass band_high{one_pole(6000, sample_rate)};
    HighPass bright{{one_pole(5000, sample_rate)}};
    double phase = 0;
    double length = count / sample_rate;
    for (size_t i = 0; i < count; ++i) {
        double t = i / sample_rate;
        double x = 0;
        switch (drum) {
        case Drum::bass:
            x = bass_drum(t, sample_rate, noise, phase);
            break;
        case Drum::snare:
            x = snare(t, noise, band_low, band_high);
            break;
        case Drum::top_cymbal:
            x = metal(t, noise, bright) * decay(t, 0.20);
            break;
        case Drum::hi_hat:
            x = metal(t, noise, bright) * decay(t, 0.012);
            break;
        case Drum::tom:
            x = tom(t, noise);
            break;
        case Drum::rim_shot:
            x = rim_shot(t);
            break;
        }
        double fade = std::clamp((length - t) / fade_out_seconds, 0.0, 1.0);
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(x * fade, -1.0, 1.0) * peak));
    }
    return samples;
}

}  // namespace opn::drums
