// A band-limited step for the SSG's square edges: each level change is spread over a few
// output samples instead of landing whole on one, so the square waves' upper harmonics do not
// fold back into the audible band at the chip's output rate.
#pragma once
#include <array>
#include <cstdint>

namespace opn {

constexpr int step_taps = 32;  // output samples an edge is spread over
// Samples from an edge to the middle of its step: the SSG sounds this much later than it changes,
// and the chip delays its other parts as much, so that all of them keep their times.
constexpr int step_delay = step_taps / 2 - 1;
// Edge positions within a sample. SSG ticks come every 4/18 or 4/24 of a sample (4.5 or 6 ticks a
// sample, counted in quarters), so every edge falls exactly on one of 72: none is moved off its time.
constexpr int step_phases = 72;

// residual[phase][k]: the band-limited step at output sample k after an edge placed
// phase / step_phases of a sample before its first sample, minus 1.
using StepResidual = std::array<std::array<float, step_taps>, step_phases + 1>;

const StepResidual& band_limited_step_residual();

// Pending parts of edges, added to the output as the samples go by.
class EdgeSpreader {
public:
    // An edge of `change` at `position` (0 to 1) within the sample about to be output.
    void add(int32_t change, double position);
    // The next output sample: the settled level plus the edges still in transition.
    int32_t next();

private:
    std::array<float, step_taps> pending_{};
    int32_t settled_ = 0;
    int at_ = 0;
};

}  // namespace opn
