// The low-pass our band-limited steps and drum recordings are filtered through: a sinc under a
// Kaiser window (beta 8, about 80 dB of stop band).
#pragma once

namespace opn {

// The impulse at `x` samples from its centre, `half` samples each side, its edge at `cutoff`
// of the sample rate.
double windowed_sinc(double x, double half, double cutoff);

}  // namespace opn
