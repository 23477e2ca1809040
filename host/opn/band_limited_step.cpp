#include "host/opn/band_limited_step.h"

#include <cmath>
#include <vector>

#include "host/opn/windowed_sinc.h"

namespace opn {
namespace {

constexpr double cutoff = 0.42;        // of the output rate: passes the audible band
constexpr int integration_steps = 64;  // per output sample, to integrate the impulse

// The windowed-sinc impulse, centred on step_taps / 2.
double impulse(double t)
{
    double half = step_taps / 2.0;
    return windowed_sinc(t - half, half, cutoff);
}

StepResidual build()
{
    // The running integral of the impulse, normalised to end at 1.
    int points = step_taps * integration_steps;
    std::vector<double> integral(points + 1, 0);
    for (int i = 0; i < points; ++i)
        integral[i + 1] = integral[i] + impulse((i + 0.5) / integration_steps) / integration_steps;
    double total = integral[points];
    auto step_at = [&](double t) {
        if (t <= 0)
            return 0.0;
        if (t >= step_taps)
            return 1.0;
        double index = t * integration_steps;
        auto i = static_cast<int>(index);
        double f = index - i;
        return (integral[i] * (1 - f) + integral[std::min(i + 1, points)] * f) / total;
    };
    StepResidual table{};
    for (int phase = 0; phase <= step_phases; ++phase)
        for (int k = 0; k < step_taps; ++k)
            table[phase][k] = static_cast<float>(step_at(k + static_cast<double>(phase) / step_phases) - 1);
    return table;
}

}  // namespace

const StepResidual& band_limited_step_residual()
{
    static const StepResidual shared = build();
    return shared;
}

void EdgeSpreader::add(int32_t change, double position)
{
    if (change == 0)
        return;
    const StepResidual& residual = band_limited_step_residual();
    // The edge comes `position` into this sample: it is (1 - position) before the next one.
    auto phase = static_cast<int>(std::lround((1 - position) * step_phases));
    const auto& row = residual[phase];
    settled_ += change;
    for (int k = 0; k < step_taps; ++k)
        pending_[(at_ + k) % step_taps] += static_cast<float>(change) * row[k];
}

int32_t EdgeSpreader::next()
{
    float value = static_cast<float>(settled_) + pending_[at_];
    pending_[at_] = 0;
    at_ = (at_ + 1) % step_taps;
    return static_cast<int32_t>(std::lround(value));
}

}  // namespace opn
