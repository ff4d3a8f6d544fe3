#include "core/vox/Biquad.h"

#include "core/vox/Lanes.h"

#include <cmath>
#include <cstddef>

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

namespace
{
/** The chains of pairs over the blocks, the section count known to the
    compiler so the states stay in registers. */
template <size_t Sections>
[[gnu::always_inline]] inline void runPairs (Biquad::Pair* pairs, float* left, float* right, int count) noexcept
{
    using lanes::Float4;
    Biquad::Pair p[Sections];
    for (size_t k = 0; k < Sections; ++k)
        p[k] = pairs[k];

    for (int j = 0; j < count; ++j)
    {
        Float4 x { left[j], right[j], 0.0f, 0.0f };
#pragma GCC unroll 8
        for (size_t k = 0; k < Sections; ++k)
            x = p[k].process (x);
        left[j] = x[0];
        right[j] = x[1];
    }

    for (size_t k = 0; k < Sections; ++k)
        pairs[k] = p[k];
}
} // namespace

PELTO_TUNED_FOR_AVX2 void Biquad::processPair (Biquad* leftChain, Biquad* rightChain, int sections, float* left, float* right, int count) noexcept
{
    constexpr int kMost = 8;
    if (sections > kMost)
    {
        processPair (leftChain, rightChain, kMost, left, right, count);
        processPair (leftChain + kMost, rightChain + kMost, sections - kMost, left, right, count);
        return;
    }

    // Lane 0 the left chain, lane 1 the right; the other two carry zeros.
    Pair pairs[kMost];
    for (int k = 0; k < sections; ++k)
        pairs[k] = Pair (leftChain[k], rightChain[k]);

    switch (sections)
    {
        case 1: runPairs<1> (pairs, left, right, count); break;
        case 2: runPairs<2> (pairs, left, right, count); break;
        case 4: runPairs<4> (pairs, left, right, count); break;
        case 8: runPairs<8> (pairs, left, right, count); break;
        default:
            for (int j = 0; j < count; ++j)
            {
                lanes::Float4 x { left[j], right[j], 0.0f, 0.0f };
                for (int k = 0; k < sections; ++k)
                    x = pairs[k].process (x);
                left[j] = x[0];
                right[j] = x[1];
            }
            break;
    }

    for (int k = 0; k < sections; ++k)
        pairs[k].save (leftChain[k], rightChain[k]);
}
} // namespace pelto::vox
