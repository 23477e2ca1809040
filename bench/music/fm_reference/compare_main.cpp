// fm-compare NAME REFERENCE.wav OURS.wav SECONDS: per one-second segment, the pitch difference of
// the strongest partial in cents, the level difference in dB and the correlation of the
// log-magnitude spectrograms, then the worst segment of each figure on a line of its own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/music/fm_reference/feature_files.h"
#include "bench/music/fm_reference/sound_analysis.h"

namespace {

constexpr double silence_db = -80.0;
constexpr double tonal_prominence_db = 25.0;
constexpr double lowest_pitch = 40.0;
constexpr double highest_pitch = 12000.0;
constexpr double pitch_window = 0.03;            // ours is looked for within 3% of the reference's
constexpr double largest_shift_seconds = 0.005;  // below half a driver's tick
constexpr double aligned_seconds = 8.0;          // the stretch the alignment is measured over

struct Worst {
    double value = 0;
    int segment = -1;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: fm-compare NAME REFERENCE.wav OURS.wav SECONDS\n");
        return 2;
    }
    std::string name = argv[1];
    auto reference = read_sound(argv[2]);
    auto ours = read_sound(argv[3]);
    int seconds = std::atoi(argv[4]);
    if (!reference || !ours || reference->rate <= 0 || ours->rate <= 0) {
        std::fprintf(stderr, "fm-compare: %s: the two files are not both 16-bit WAVs\n", name.c_str());
        return 1;
    }
    // The reference recorded at another rate meets ours through the decoder's resampler.
    if (reference->rate != ours->rate)
        reference = resampled(*reference, ours->rate);
    // Ours has been through the decoder's DC blocker already; the reference meets it once too.
    remove_dc(*reference);
    long rate = reference->rate;
    long lead_in = std::lround(feature_lead_in_seconds * rate);
    long largest_shift = std::lround(largest_shift_seconds * rate);
    long offset = alignment_offset(*reference, *ours, largest_shift);
    // The music's own changes met over the first and the last stretch: a long file must not drift.
    long stretch = std::min<long>(std::lround(aligned_seconds * rate), static_cast<long>(seconds) * rate);
    long last_stretch = lead_in + static_cast<long>(seconds) * rate - stretch;
    std::printf("%s: ours runs %+.2f ms from the reference (its changes: %+.0f ms over the first %ld s, %+.0f ms over "
                "the last)\n",
                name.c_str(), 1000.0 * offset / rate,
                stretch_offset_ms(*reference, *ours, lead_in, stretch, largest_shift), stretch / rate,
                stretch_offset_ms(*reference, *ours, last_stretch, stretch, largest_shift));
    std::printf("%-20s %3s %9s %9s %8s %10s %8s %7s\n", "file", "seg", "ref dB", "ours dB", "level", "pitch Hz",
                "cents", "corr");
    Worst pitch, level, correlation{2.0, -1};
    for (int segment = 0; segment < seconds; ++segment) {
        long first = lead_in + segment * rate - offset;  // the reference's; ours runs `offset` later
        double reference_db = level_db(*reference, first, rate);
        double our_db = level_db(*ours, first + offset, rate);
        if (reference_db < silence_db && our_db < silence_db) {
            std::printf("%-20s %3d %9s %9s\n", name.c_str(), segment, "silent", "silent");
            continue;
        }
        double level_difference = our_db - reference_db;
        if (!std::isfinite(level_difference))
            level_difference = std::isinf(our_db) ? -99 : 99;
        // The pitch is taken where the sound is: a short note at the window's tapered edge would
        // leave only the noise to be measured.
        Span sounding = sounding_span(*reference, first, rate);
        Partial reference_partial = strongest_partial(*reference, sounding.first, sounding.count, lowest_pitch,
                                                      highest_pitch);
        std::string cents_text = "-";
        if (reference_partial.prominence_db >= tonal_prominence_db) {
            Partial our_partial = strongest_partial(*ours, sounding.first + offset, sounding.count,
                                                    reference_partial.hertz * (1 - pitch_window),
                                                    reference_partial.hertz * (1 + pitch_window));
            double cents = 1200 * std::log2(our_partial.hertz / reference_partial.hertz);
            char text[32];
            std::snprintf(text, sizeof text, "%+.2f", cents);
            cents_text = text;
            if (std::abs(cents) > std::abs(pitch.value))
                pitch = {cents, segment};
        }
        double correlation_value = spectrogram_correlation(*reference, first, *ours, first + offset, rate);
        if (std::abs(level_difference) > std::abs(level.value))
            level = {level_difference, segment};
        if (correlation_value < correlation.value)
            correlation = {correlation_value, segment};
        std::printf("%-20s %3d %9.2f %9.2f %+8.2f %10.2f %8s %7.4f\n", name.c_str(), segment, reference_db, our_db,
                    level_difference, reference_partial.hertz, cents_text.c_str(), correlation_value);
    }
    std::printf("WORST %s pitch %+.2f cents (segment %d), level %+.2f dB (segment %d), correlation %.4f (segment %d)\n",
                name.c_str(), pitch.value, pitch.segment, level.value, level.segment, correlation.value,
                correlation.segment);
    return 0;
}
