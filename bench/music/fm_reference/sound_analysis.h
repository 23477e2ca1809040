// The measurements of the reference comparison: a WAV read as mono, its alignment with another,
// and per stretch the level, the pitch of the strongest partial and the log-magnitude spectrogram.
#pragma once
#include <complex>
#include <optional>
#include <string>
#include <vector>

struct Sound {
    int rate = 0;
    std::vector<double> mono;  // (left + right) / 2, full scale 1
    std::vector<double> left;
    std::vector<double> right;
};

// Reads a 16-bit PCM WAV (mono or stereo) as it is; nullopt when it is not one.
std::optional<Sound> read_sound(const std::string& path);

// Passes the sound through the decoder's own DC blocker (music-render's output has been through it).
void remove_dc(Sound& sound);

// The sound at another rate, through the same resampler as the decoder's.
Sound resampled(const Sound& sound, int rate);

// The offset in samples (positive: `later` runs behind `earlier`) between the two sounds' onsets
// (the first sample above a hundredth of the sound's peak), at most +-`largest_shift`. Both renders
// start at the file's start, so the shift is small; kept below half a driver's tick, it cannot
// slip by a tick on music that repeats tick by tick.
long alignment_offset(const Sound& earlier, const Sound& later, long largest_shift);

// Where the music's rises in loudness over [first, first + count) of `earlier` meet those of
// `later`, in milliseconds (to the nearest one), within +-`largest_shift` samples: how far the two
// have drifted apart by then.
double stretch_offset_ms(const Sound& earlier, const Sound& later, long first, long count, long largest_shift);

// Root-mean-square level in dB of full scale of both channels over [first, first + count), the
// constant part removed; -inf for silence.
double level_db(const Sound& sound, long first, long count);

// The part of [first, first + count) where the sound is: from the first to the last 10 ms piece
// within 30 dB of the stretch's loudest piece (the whole stretch when it is silent).
struct Span {
    long first = 0;
    long count = 0;
};
Span sounding_span(const Sound& sound, long first, long count);

struct Partial {
    double hertz = 0;
    double prominence_db = 0;  // over the spectrum's median
};
// The strongest partial in [low, high] hertz of the stretch, or the strongest near `near` when given.
Partial strongest_partial(const Sound& sound, long first, long count, double low, double high);

// Pearson correlation of the two stretches' log-magnitude spectrograms (2048-sample Hann frames
// every 512, up to 20 kHz), both shown down to 80 dB below the first one's loudest bin but no lower
// than a 16-bit file can show over its rounding noise.
double spectrogram_correlation(const Sound& one, long one_first, const Sound& other, long other_first, long count);

void fourier_transform(std::vector<std::complex<double>>& values);
