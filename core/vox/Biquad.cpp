#include "core/vox/Biquad.h"

#include "core/vox/Lanes.h"

#include <algorithm>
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

/** Up to four sections of `Channels` chains in one vector, section k of
    chain c in lane Channels k + c, each section fed the output of the one
    before it at the step before: step t runs section k on sample t - k. The
    first and last Sections - 1 steps have lanes with no sample yet or any
    more, and those keep their states. Each lane computes what
    `Biquad::process` does. */
template <typename Vector, typename Mask, int Channels>
struct Biquad::Skewed
{
    Vector b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, s1 {}, s2 {};

    Skewed (Biquad* const (&chains)[(size_t) Channels], int sections) noexcept
    {
        for (int k = 0; k < sections; ++k)
            for (int c = 0; c < Channels; ++c)
            {
                const auto& section = chains[c][k];
                const int lane = Channels * k + c;
                b0[lane] = section.b0;
                b1[lane] = section.b1;
                b2[lane] = section.b2;
                a1[lane] = section.a1;
                a2[lane] = section.a2;
                s1[lane] = section.s1;
                s2[lane] = section.s2;
            }
    }

    void save (Biquad* const (&chains)[(size_t) Channels], int sections) const noexcept
    {
        for (int k = 0; k < sections; ++k)
            for (int c = 0; c < Channels; ++c)
            {
                chains[c][k].s1 = s1[Channels * k + c];
                chains[c][k].s2 = s2[Channels * k + c];
            }
    }

    template <int Sections>
    [[gnu::always_inline]] void run (const float* const (&input)[(size_t) Channels], float* const (&output)[(size_t) Channels], int count) noexcept
    {
        constexpr int last = Sections - 1;
        const int steps = count + last;
        Mask section;
        for (int lane = 0; lane < (int) (sizeof (Vector) / sizeof (float)); ++lane)
            section[lane] = lane / Channels;
        Vector y {};

        const auto step = [&] (int t, bool whole) {
            Vector fresh {};
            for (int c = 0; c < Channels; ++c)
                fresh[c] = t < count ? input[c][t] : 0.0f;
            Vector x;
            if constexpr (Channels == 1)
                x = __builtin_shufflevector (y, fresh, 4, 0, 1, 2);
            else
                x = __builtin_shufflevector (y, fresh, 8, 9, 0, 1, 2, 3, 4, 5);
            const Vector out = b0 * x + s1;
            const Vector n1 = b1 * x - a1 * out + s2;
            const Vector n2 = b2 * x - a2 * out;
            if (whole)
            {
                s1 = n1;
                s2 = n2;
            }
            else
            {
                const Mask running = (section <= t) & (t - section < count);
                s1 = running ? n1 : s1;
                s2 = running ? n2 : s2;
            }
            y = out;
            if (t >= last)
                for (int c = 0; c < Channels; ++c)
                    output[c][t - last] = out[Channels * last + c];
        };

        const int filled = std::min (last, steps);
        int t = 0;
        for (; t < filled; ++t)
            step (t, false);
        for (; t < count; ++t)
            step (t, true);
        for (; t < steps; ++t)
            step (t, false);
    }

    /** Runs up to four sections of each chain, the count known to the compiler. */
    [[gnu::always_inline]] static void runFour (Biquad* const (&chains)[(size_t) Channels], int sections,
                                                const float* const (&input)[(size_t) Channels], float* const (&output)[(size_t) Channels],
                                                int count) noexcept
    {
        Skewed lanes (chains, sections);
        switch (sections)
        {
            case 1: lanes.template run<1> (input, output, count); break;
            case 2: lanes.template run<2> (input, output, count); break;
            case 3: lanes.template run<3> (input, output, count); break;
            default: lanes.template run<4> (input, output, count); break;
        }
        lanes.save (chains, sections);
    }
};

PELTO_TUNED_FOR_AVX2 void Biquad::processChain (Biquad* chain, int sections, const float* input, float* output, int count) noexcept
{
    // Four sections a pass, the later passes in place.
    for (int first = 0; first < sections && count > 0; first += 4)
    {
        Biquad* const chains[1] = { chain + first };
        const float* const from[1] = { first == 0 ? input : output };
        float* const to[1] = { output };
        Skewed<lanes::Float4, lanes::Int4, 1>::runFour (chains, std::min (4, sections - first), from, to, count);
    }
}

PELTO_TUNED_FOR_AVX2 void Biquad::processPair (Biquad* leftChain, Biquad* rightChain, int sections, float* left, float* right, int count) noexcept
{
    // Four sections of each side a pass, left and right in neighbouring lanes.
    for (int first = 0; first < sections && count > 0; first += 4)
    {
        Biquad* const chains[2] = { leftChain + first, rightChain + first };
        const float* const from[2] = { left, right };
        float* const to[2] = { left, right };
        Skewed<lanes::Float8, lanes::Int8, 2>::runFour (chains, std::min (4, sections - first), from, to, count);
    }
}
} // namespace pelto::vox
