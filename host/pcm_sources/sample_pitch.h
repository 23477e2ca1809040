// How the song's notes pitch a sample: the ADPCM part's delta-N of the note against the
// delta-N at which a sample sounds at its own rate (o5 g, 49BBh) (docs/m-song-pcm.md).
#pragma once
#include <cstdint>

namespace pcm_sources {

constexpr uint32_t own_rate_delta_n = 0x49BB;
// Steps through a sample count in 65536ths of a sample.
constexpr int step_fraction_bits = 16;

// The step at `delta_n` for a sample recorded at rate_numerator / rate_denominator Hz played
// out at `output_rate` Hz.
constexpr uint64_t sample_step(uint64_t rate_numerator, uint64_t rate_denominator, uint32_t delta_n,
                               uint32_t output_rate)
{
    return (rate_numerator * delta_n << step_fraction_bits) / (rate_denominator * output_rate * own_rate_delta_n);
}

}  // namespace pcm_sources
