#include "tests/host/opn/chip_fixture.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace opn::testing {
namespace {

constexpr std::array<int, 4> operator_register_offset = {0, 8, 4, 12};  // operators 1, 2, 3, 4
constexpr double level_window_seconds = 0.002;

int port_of(int channel)
{
    return channel / 3;
}
int channel_in_bank(int channel)
{
    return channel % 3;
}

double mean(const std::vector<double>& samples)
{
    return samples.empty() ? 0 : std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
}

}  // namespace

Voice single_operator_voice(int sounding, const OperatorSetting& setting)
{
    Voice voice;
    voice.operators[sounding] = setting;
    return voice;
}

ChipUnderTest::ChipUnderTest(ChipType type)
    : clock_(type == ChipType::ym2608 ? ym2608_default_clock : ym2203_default_clock), chip_(make_chip(type, clock_))
{
    if (type == ChipType::ym2608)
        write(0, 0x29, 0x80);  // six FM channels
}

void ChipUnderTest::set_voice(int channel, const Voice& voice)
{
    int port = port_of(channel), base = channel_in_bank(channel);
    write(port, 0xB0 + base, voice.feedback << 3 | voice.algorithm);
    write(port, 0xB4 + base, voice.pan_and_sensitivity);
    for (int i = 0; i < 4; ++i) {
        const OperatorSetting& op = voice.operators[i];
        int r = base + operator_register_offset[i];
        write(port, 0x30 + r, op.detune << 4 | op.multiple);
        write(port, 0x40 + r, op.total_level);
        write(port, 0x50 + r, op.key_scale << 6 | op.attack_rate);
        write(port, 0x60 + r, (op.am ? 0x80 : 0) | op.decay_rate);
        write(port, 0x70 + r, op.sustain_rate);
        write(port, 0x80 + r, op.sustain_level << 4 | op.release_rate);
        write(port, 0x90 + r, op.ssg_type);
    }
}

void ChipUnderTest::set_frequency(int channel, int f_number, int block)
{
    int port = port_of(channel), base = channel_in_bank(channel);
    write(port, 0xA4 + base, block << 3 | f_number >> 8);
    write(port, 0xA0 + base, f_number & 0xFF);
}

void ChipUnderTest::key(int channel, int operator_mask)
{
    write(0, 0x28, operator_mask << 4 | port_of(channel) << 2 | channel_in_bank(channel));
}

ChipUnderTest::Stereo ChipUnderTest::render(double seconds)
{
    auto frames = static_cast<size_t>(seconds * sample_rate());
    std::vector<int32_t> buffer(2 * frames);
    chip_->render(buffer.data(), frames);
    Stereo out;
    out.left.resize(frames);
    out.right.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        out.left[i] = buffer[2 * i];
        out.right[i] = buffer[2 * i + 1];
    }
    return out;
}

void ChipUnderTest::skip_output_delay()
{
    std::vector<int32_t> buffer(2 * chip_->output_delay());
    chip_->render(buffer.data(), chip_->output_delay());
}

double measured_frequency(const std::vector<double>& samples, double sample_rate)
{
    double centre = mean(samples);
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        double a = samples[i - 1] - centre, b = samples[i] - centre;
        if (a < 0 && b >= 0) {
            double at = (i - 1) + (-a) / (b - a);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    return (crossings - 1) * sample_rate / (last - first);
}

double rms(const std::vector<double>& samples, size_t first, size_t count)
{
    size_t end = count == SIZE_MAX ? samples.size() : std::min(samples.size(), first + count);
    if (end <= first)
        return 0;
    double sum = 0, square_sum = 0;
    for (size_t i = first; i < end; ++i)
        sum += samples[i];
    double centre = sum / (end - first);
    for (size_t i = first; i < end; ++i)
        square_sum += (samples[i] - centre) * (samples[i] - centre);
    return std::sqrt(square_sum / (end - first));
}

double decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

double seconds_until_drop(const std::vector<double>& samples, double sample_rate, double drop_db)
{
    auto window = static_cast<size_t>(level_window_seconds * sample_rate);
    double start = rms(samples, 0, window);
    for (size_t at = window; at + window <= samples.size(); at += window / 4)
        if (decibels(rms(samples, at, window) / start) <= -drop_db)
            return (at + window / 2.0) / sample_rate;
    return -1;
}

double cents_between(double measured, double expected)
{
    return 1200 * std::log2(measured / expected);
}

}  // namespace opn::testing
