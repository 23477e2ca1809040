#include "host/opn/tables.h"

#include <algorithm>
#include <cmath>

namespace opn {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int quarter_steps = phase_steps / 4;
constexpr int octave_steps = 256;
constexpr int magnitude_bits = 13;

// The detune ROM: phase-step offsets for detune 1-3 by key code.
constexpr std::array<std::array<uint8_t, 32>, 4> detune_rom = {{
    {},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
}};

// Samples per LFO step: 4.01, 5.63, 6.10, 6.47, 6.99, 9.85, 54.2 and 86.7 Hz at the standard clock, as measured.
constexpr std::array<uint8_t, 8> lfo_divider_rom = {108, 77, 71, 67, 62, 44, 8, 5};
// The pitch modulation's quarter cycle, as measured: the peaks are 3.4, 6.7, 10, 14, 20, 40 and
// 80 cents, reached in uneven steps.
constexpr std::array<std::array<uint8_t, 8>, 8> pm_step_rom = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 4, 4, 4, 4},
    {0, 0, 0, 4, 4, 4, 8, 8},
    {0, 0, 4, 4, 8, 8, 12, 12},
    {0, 0, 4, 8, 8, 8, 12, 16},
    {0, 0, 8, 12, 16, 16, 20, 24},
    {0, 0, 16, 24, 32, 32, 40, 48},
    {0, 0, 32, 48, 64, 64, 80, 96},
}};

// The SSG DAC's 32 output levels, as measured: about 1.5 dB a step, unevenly;
// fixed volume v sounds as step 2v + 1.
constexpr std::array<int32_t, ssg_volume_steps> ssg_dac_levels = {
    0,   15,  38,  70,   88,   110,  130,  152,  184,  220,  254,  292,  350,  417,  482,  555,
    666, 797, 926, 1072, 1287, 1540, 1787, 2066, 2499, 3002, 3511, 4076, 4981, 5987, 7065, ssg_full_scale};
static_assert(ssg_full_scale == 8190);

// Increments of the envelope over 8 counter ticks, by the rate's lowest two bits.
constexpr std::array<std::array<uint8_t, 8>, 4> rate_patterns = {{
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
}};
// From rate 48 on, every tick steps, by the pattern times 1, 2, 4 (and 8 from rate 60 on).
constexpr std::array<std::array<uint8_t, 8>, 4> fast_rate_patterns = {{
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2},
    {1, 2, 1, 2, 1, 2, 1, 2},
    {1, 2, 2, 2, 1, 2, 2, 2},
}};
constexpr int slowest_counted_shift = 11;  // rates 0-3 step every 2^11 envelope ticks
constexpr int first_fast_rate = 48;
constexpr int fastest_rate_group = 60;

void build_sine(Tables& t)
{
    for (int i = 0; i < quarter_steps; ++i) {
        double s = std::sin((2 * i + 1) * pi / (4.0 * quarter_steps));
        auto value = static_cast<uint16_t>(std::lround(-std::log2(s) * octave_steps));
        t.sine_log[i] = value;
        t.sine_log[2 * quarter_steps - 1 - i] = value;
        t.sine_log[2 * quarter_steps + i] = value | sine_negative_bit;
        t.sine_log[4 * quarter_steps - 1 - i] = value | sine_negative_bit;
    }
}

void build_level(Tables& t)
{
    for (int a = 0; a < attenuation_steps; ++a) {
        int octave = a / octave_steps;
        int fraction = a % octave_steps;
        int mantissa = static_cast<int>(
            std::lround((std::exp2((octave_steps - 1 - fraction) / double(octave_steps)) - 1) * 1024));
        int magnitude = ((mantissa | 0x400) << 2) >> octave;
        t.level[a] = static_cast<int16_t>(octave >= magnitude_bits ? 0 : magnitude);
    }
}

void build_rates(Tables& t)
{
    for (int rate = 0; rate < 64; ++rate) {
        if (rate < first_fast_rate) {
            t.rate_shift[rate] = static_cast<uint8_t>(slowest_counted_shift - rate / 4);
            if (rate >= 2)
                t.rate_increment[rate] = rate_patterns[rate % 4];
        } else {
            t.rate_shift[rate] = 0;
            int multiple = 1 << std::min(3, (rate - first_fast_rate) / 4);
            for (int i = 0; i < 8; ++i)
                t.rate_increment[rate][i] = static_cast<uint8_t>(
                    rate >= fastest_rate_group ? multiple : multiple * fast_rate_patterns[rate % 4][i]);
        }
    }
}

Tables build()
{
    Tables t{};
    build_sine(t);
    build_level(t);
    t.detune = detune_rom;
    build_rates(t);
    t.lfo_divider = lfo_divider_rom;
    t.pm_steps = pm_step_rom;
    t.am_shift = {0, 3, 1, 0};
    for (int i = 0; i < ssg_volume_steps; ++i)
        t.ssg_volume[i] = ssg_dac_levels[i];
    return t;
}

}  // namespace

const Tables& tables()
{
    static const Tables shared = build();
    return shared;
}

}  // namespace opn
