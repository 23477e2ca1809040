#include "host/opn/windowed_sinc.h"

#include <cmath>

namespace opn {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double kaiser_beta = 8.0;

double bessel_i0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

double windowed_sinc(double x, double half, double cutoff)
{
    if (std::abs(x) >= half)
        return 0;
    double sinc = x == 0 ? 2 * cutoff : std::sin(2 * pi * cutoff * x) / (pi * x);
    double r = x / half;
    return sinc * bessel_i0(kaiser_beta * std::sqrt(1 - r * r)) / bessel_i0(kaiser_beta);
}

}  // namespace opn
