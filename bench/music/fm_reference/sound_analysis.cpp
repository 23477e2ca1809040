#include "bench/music/fm_reference/sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <soxr.h>

#include "host/register_logs/little_endian.h"

namespace {

constexpr double full_scale = 32768.0;
constexpr size_t spectrogram_frame = 2048;
constexpr size_t spectrogram_hop = 512;
constexpr double floor_db = -140.0;              // below any 16-bit sound: the spectrum's own floor
constexpr double spectrogram_range_db = 80.0;    // the spectrogram shows this far below its loudest bin
constexpr double dc_cutoff_hertz = 5.0;          // the decoder's own DC blocker
constexpr double highest_heard_hertz = 20000.0;  // the spectrogram covers what is heard
// A 16-bit file's rounding noise lies near -126 dB in each bin of these frames: what is below this
// is rounding, not sound.
constexpr double quantization_floor_db = -110.0;
constexpr double onset_fraction = 0.01;

double hann(size_t index, size_t length)
{
    return 0.5 - 0.5 * std::cos(2 * M_PI * index / length);
}

size_t power_of_two_above(size_t length)
{
    size_t size = 1;
    while (size < length)
        size <<= 1;
    return size;
}

// Magnitudes in dB of a Hann-windowed stretch, zero-padded to a power of two.
std::vector<double> spectrum_db(const std::vector<double>& samples, long first, long count, size_t size)
{
    std::vector<std::complex<double>> values(size);
    for (long index = 0; index < count; ++index) {
        long at = first + index;
        double sample = at >= 0 && at < static_cast<long>(samples.size()) ? samples[at] : 0.0;
        values[index] = sample * hann(index, count);
    }
    fourier_transform(values);
    std::vector<double> magnitudes(size / 2);
    double scale = 2.0 / (count * 0.5);
    for (size_t bin = 0; bin < magnitudes.size(); ++bin)
        magnitudes[bin] = std::max(floor_db, 20 * std::log10(std::abs(values[bin]) * scale + 1e-12));
    return magnitudes;
}

void remove_dc_from(std::vector<double>& samples, int rate)
{
    double pole = 1.0 - 2 * M_PI * dc_cutoff_hertz / rate;
    double input = 0, output = 0;
    for (double& sample : samples) {
        output = sample - input + pole * output;
        input = sample;
        sample = output;
    }
}

}  // namespace

void fourier_transform(std::vector<std::complex<double>>& values)
{
    size_t size = values.size();
    for (size_t index = 1, reversed = 0; index < size; ++index) {
        size_t bit = size >> 1;
        for (; reversed & bit; bit >>= 1)
            reversed ^= bit;
        reversed ^= bit;
        if (index < reversed)
            std::swap(values[index], values[reversed]);
    }
    for (size_t length = 2; length <= size; length <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * M_PI / length);
        for (size_t start = 0; start < size; start += length) {
            std::complex<double> turn = 1;
            for (size_t index = 0; index < length / 2; ++index) {
                std::complex<double> even = values[start + index];
                std::complex<double> odd = values[start + index + length / 2] * turn;
                values[start + index] = even + odd;
                values[start + index + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
}

std::optional<Sound> read_sound(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    Sound sound;
    int channels = 0;
    int bits = 0;
    for (size_t chunk = 12; chunk + 8 <= bytes.size();) {
        uint32_t size = register_logs::le_value(bytes, chunk + 4, 4);
        std::string name = bytes.substr(chunk, 4);
        size_t body = chunk + 8;
        if (name == "fmt " && body + 16 <= bytes.size()) {
            channels = static_cast<int>(register_logs::le_value(bytes, body + 2, 2));
            sound.rate = static_cast<int>(register_logs::le_value(bytes, body + 4, 4));
            bits = static_cast<int>(register_logs::le_value(bytes, body + 14, 2));
        } else if (name == "data" && channels > 0 && bits == 16) {
            size_t end = std::min(bytes.size(), body + size);
            for (size_t at = body; at + 2 * channels <= end; at += 2 * channels) {
                double left = static_cast<int16_t>(register_logs::le_value(bytes, at, 2)) / full_scale;
                double right = channels > 1
                                   ? static_cast<int16_t>(register_logs::le_value(bytes, at + 2, 2)) / full_scale
                                   : left;
                sound.left.push_back(left);
                sound.right.push_back(right);
                sound.mono.push_back((left + right) / 2);
            }
            return sound;
        }
        chunk = body + size + (size & 1);
    }
    return std::nullopt;
}

void remove_dc(Sound& sound)
{
    for (std::vector<double>* channel : {&sound.mono, &sound.left, &sound.right})
        remove_dc_from(*channel, sound.rate);
}

Sound resampled(const Sound& sound, int rate)
{
    Sound result;
    result.rate = rate;
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    for (auto [from, to] : {std::pair{&sound.left, &result.left}, std::pair{&sound.right, &result.right},
                            std::pair{&sound.mono, &result.mono}}) {
        to->resize(static_cast<size_t>(static_cast<double>(from->size()) * rate / sound.rate));
        size_t done = 0;
        soxr_oneshot(sound.rate, rate, 1, from->data(), from->size(), nullptr, to->data(), to->size(), &done, &io,
                     &quality, nullptr);
        to->resize(done);
    }
    return result;
}

long alignment_offset(const Sound& earlier, const Sound& later, long largest_shift)
{
    // Each sound starts where it first rises above a hundredth of its own peak.
    auto onset = [](const Sound& sound) {
        double peak = 0;
        for (double sample : sound.mono)
            peak = std::max(peak, std::abs(sample));
        for (size_t index = 0; index < sound.mono.size(); ++index)
            if (std::abs(sound.mono[index]) > peak * onset_fraction)
                return static_cast<long>(index);
        return 0L;
    };
    long offset = onset(later) - onset(earlier);
    return std::clamp(offset, -largest_shift, largest_shift);
}

double stretch_offset_ms(const Sound& earlier, const Sound& later, long first, long count, long largest_shift)
{
    // The level of each millisecond over the 20 ms about it: long enough that a tone's own
    // periods do not ripple it, so that only the changes of the music meet.
    long step = std::max(1L, static_cast<long>(earlier.rate / 1000));
    long width = 20 * step;
    auto rises = [&](const Sound& sound, long from, long steps) {
        std::vector<double> levels(static_cast<size_t>(steps) + 1);
        for (long index = 0; index <= steps; ++index) {
            double sum = 0;
            for (long at = from + index * step - width / 2; at < from + index * step + width / 2; ++at)
                if (at >= 0 && at < static_cast<long>(sound.mono.size()))
                    sum += sound.mono[at] * sound.mono[at];
            levels[index] = std::sqrt(sum / width);
        }
        std::vector<double> rising(static_cast<size_t>(steps));
        for (long index = 0; index < steps; ++index)
            rising[index] = std::max(0.0, levels[index + 1] - levels[index]);
        return rising;
    };
    long reach = largest_shift / step;
    long steps = count / step;
    std::vector<double> reference = rises(earlier, first, steps);
    std::vector<double> shifted = rises(later, first - reach * step, steps + 2 * reach);
    long best = 0;
    double best_sum = -1;
    for (long shift = -reach; shift <= reach; ++shift) {
        double sum = 0;
        for (long index = 0; index < steps; ++index)
            sum += reference[index] * shifted[index + shift + reach];
        if (sum > best_sum)
            best_sum = sum, best = shift;
    }
    return 1000.0 * static_cast<double>(best * step) / earlier.rate;
}

double level_db(const Sound& sound, long first, long count)
{
    double sum = 0;
    double squares = 0;
    long used = 0;
    for (const std::vector<double>* channel : {&sound.left, &sound.right}) {
        for (long index = first; index < first + count && index < static_cast<long>(channel->size()); ++index) {
            if (index < 0)
                continue;
            sum += (*channel)[index];
            squares += (*channel)[index] * (*channel)[index];
            ++used;
        }
    }
    if (used == 0)
        return -std::numeric_limits<double>::infinity();
    double mean = sum / used;
    double power = squares / used - mean * mean;
    return power > 0 ? 10 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

Span sounding_span(const Sound& sound, long first, long count)
{
    constexpr double piece_seconds = 0.01;
    constexpr double range_db = 30;
    long piece = std::max(1L, static_cast<long>(sound.rate * piece_seconds));
    std::vector<double> levels;
    for (long start = first; start + piece <= first + count; start += piece)
        levels.push_back(level_db(sound, start, piece));
    if (levels.empty())
        return {first, count};
    double loudest = *std::max_element(levels.begin(), levels.end());
    if (!std::isfinite(loudest))
        return {first, count};
    size_t from = 0, to = levels.size() - 1;
    while (levels[from] < loudest - range_db)
        ++from;
    while (levels[to] < loudest - range_db)
        --to;
    return {first + static_cast<long>(from) * piece, static_cast<long>(to - from + 1) * piece};
}

Partial strongest_partial(const Sound& sound, long first, long count, double low, double high)
{
    size_t size = power_of_two_above(static_cast<size_t>(count));
    std::vector<double> spectrum = spectrum_db(sound.mono, first, count, size);
    double bin_hertz = static_cast<double>(sound.rate) / size;
    size_t from = std::max<size_t>(1, static_cast<size_t>(low / bin_hertz));
    size_t to = std::min(spectrum.size() - 2, static_cast<size_t>(high / bin_hertz));
    size_t peak = from;
    for (size_t bin = from; bin <= to; ++bin)
        if (spectrum[bin] > spectrum[peak])
            peak = bin;
    // The vertex of the parabola through the peak and its neighbours.
    double before = spectrum[peak - 1], at = spectrum[peak], after = spectrum[peak + 1];
    double denominator = before - 2 * at + after;
    double offset = denominator != 0 ? 0.5 * (before - after) / denominator : 0;
    std::vector<double> sorted(spectrum.begin() + static_cast<long>(from),
                               spectrum.begin() + static_cast<long>(to) + 1);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    return {(peak + offset) * bin_hertz, at - sorted[sorted.size() / 2]};
}

double spectrogram_correlation(const Sound& one, long one_first, const Sound& other, long other_first, long count)
{
    std::vector<double> first_values;
    std::vector<double> second_values;
    for (long frame = 0; frame + static_cast<long>(spectrogram_frame) <= count; frame += spectrogram_hop) {
        std::vector<double> a = spectrum_db(one.mono, one_first + frame, spectrogram_frame, spectrogram_frame);
        std::vector<double> b = spectrum_db(other.mono, other_first + frame, spectrogram_frame, spectrogram_frame);
        size_t heard = std::min(a.size(), static_cast<size_t>(highest_heard_hertz * spectrogram_frame / one.rate));
        for (size_t bin = 0; bin < heard; ++bin) {
            first_values.push_back(a[bin]);
            second_values.push_back(b[bin]);
        }
    }
    // Both are shown over the same range below the first one's loudest bin, down to what 16 bits show.
    double loudest = first_values.empty() ? 0 : *std::max_element(first_values.begin(), first_values.end());
    double shown_floor = std::max(loudest - spectrogram_range_db, quantization_floor_db);
    for (std::vector<double>* values : {&first_values, &second_values})
        for (double& value : *values)
            value = std::max(value, shown_floor);
    size_t n = first_values.size();
    if (n == 0)
        return 0;
    double mean_a = 0, mean_b = 0;
    for (size_t index = 0; index < n; ++index) {
        mean_a += first_values[index];
        mean_b += second_values[index];
    }
    mean_a /= n;
    mean_b /= n;
    double covariance = 0, variance_a = 0, variance_b = 0;
    for (size_t index = 0; index < n; ++index) {
        double da = first_values[index] - mean_a, db = second_values[index] - mean_b;
        covariance += da * db;
        variance_a += da * da;
        variance_b += db * db;
    }
    return variance_a > 0 && variance_b > 0 ? covariance / std::sqrt(variance_a * variance_b) : 0;
}
