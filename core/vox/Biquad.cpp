#include "core/vox/Biquad.h"

#include <cmath>

namespace pelto::vox
{
namespace
{
struct Angle
{
    double cosW, sinW;
};

// Written so that a NaN frequency lands on 10 Hz rather than in the coefficients.
Angle designAngle (double sampleRate, double frequency) noexcept
{
    const double top = 0.49 * sampleRate;
    double f = frequency > 10.0 ? frequency : 10.0;
    f = f < top ? f : top;
    const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
    return { std::cos (w), std::sin (w) };
}
} // namespace

void Biquad::store (double nb0, double nb1, double nb2, double na0, double na1, double na2) noexcept
{
    b0 = (float) (nb0 / na0);
    b1 = (float) (nb1 / na0);
    b2 = (float) (nb2 / na0);
    a1 = (float) (na1 / na0);
    a2 = (float) (na2 / na0);
}

void Biquad::setLowPass (double sampleRate, double frequency, double k) noexcept
{
    const auto [c, s] = designAngle (sampleRate, frequency);
    const double alpha = s / k;
    store ((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::setHighPass (double sampleRate, double frequency, double k) noexcept
{
    const auto [c, s] = designAngle (sampleRate, frequency);
    const double alpha = s / k;
    store ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::setPeak (double sampleRate, double frequency, double k, double a) noexcept
{
    const auto [c, s] = designAngle (sampleRate, frequency);
    const double alpha = s / k;
    store (1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

void Biquad::setHighShelf (double sampleRate, double frequency, double k, double a) noexcept
{
    const auto [c, s] = designAngle (sampleRate, frequency);
    const double twoRootAAlpha = 2.0 * std::sqrt (a) * s / k;
    store (a * ((a + 1.0) + (a - 1.0) * c + twoRootAAlpha),
           -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
           a * ((a + 1.0) + (a - 1.0) * c - twoRootAAlpha),
           (a + 1.0) - (a - 1.0) * c + twoRootAAlpha,
           2.0 * ((a - 1.0) - (a + 1.0) * c),
           (a + 1.0) - (a - 1.0) * c - twoRootAAlpha);
}
} // namespace pelto::vox
