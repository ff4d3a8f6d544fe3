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

/** `Sections` (up to eight) sections of `Channels` chains in one or two
    vectors of four sections, section k of chain c in lane Channels (k mod 4)
    + c of vector k / 4, each section fed the output of the one before it at
    the step before: step t runs section k on sample t - k. The first and last
    Sections - 1 steps have lanes with no sample yet or any more, and those
    keep their states. Each lane computes what `Biquad::process` does. */
template <typename Vector, typename Mask, int Channels, int Sections>
struct Biquad::Skewed
{
    static constexpr int kLanes = (int) (sizeof (Vector) / sizeof (float));
    static constexpr int kPerVector = kLanes / Channels;
    static constexpr int kVectors = (Sections + kPerVector - 1) / kPerVector;
    static constexpr size_t kVectorCount = (size_t) kVectors;   // the arrays' size
    static constexpr int kLast = Sections - 1;
    static_assert ((kPerVector == 4 || kPerVector == 2) && kVectors <= 2);

    Vector b0[kVectorCount] {}, b1[kVectorCount] {}, b2[kVectorCount] {}, a1[kVectorCount] {}, a2[kVectorCount] {};
    Vector s1[kVectorCount] {}, s2[kVectorCount] {};
    Vector y[kVectorCount] {};

    // The lane counts are known here, so the lanes are filled and read with
    // fixed positions.
    explicit Skewed (Biquad* const (&chains)[(size_t) Channels]) noexcept
    {
#pragma GCC unroll 8
        for (int k = 0; k < Sections; ++k)
#pragma GCC unroll 2
            for (int c = 0; c < Channels; ++c)
            {
                const auto& section = chains[c][k];
                const int v = k / kPerVector;
                const int lane = Channels * (k % kPerVector) + c;
                b0[v][lane] = section.b0;
                b1[v][lane] = section.b1;
                b2[v][lane] = section.b2;
                a1[v][lane] = section.a1;
                a2[v][lane] = section.a2;
                s1[v][lane] = section.s1;
                s2[v][lane] = section.s2;
            }
    }

    void save (Biquad* const (&chains)[(size_t) Channels]) const noexcept
    {
#pragma GCC unroll 8
        for (int k = 0; k < Sections; ++k)
#pragma GCC unroll 2
            for (int c = 0; c < Channels; ++c)
            {
                chains[c][k].s1 = s1[k / kPerVector][Channels * (k % kPerVector) + c];
                chains[c][k].s2 = s2[k / kPerVector][Channels * (k % kPerVector) + c];
            }
    }

    /** The section of each lane of vector v. */
    static Mask sectionOfLanes (int v) noexcept
    {
        Mask section;
#pragma GCC unroll 8
        for (int lane = 0; lane < kLanes; ++lane)
            section[lane] = kPerVector * v + lane / Channels;
        return section;
    }

    /** One step: `fresh` the new samples (zero past the block's end), the
        states taken only in the lanes of `running` (all without it), the last
        section's output left in `y`. */
    [[gnu::always_inline]] void step (const Vector& fresh, const Mask (*running)[kVectorCount]) noexcept
    {
        // Each vector's first section takes the output of the section before
        // it: the new sample, or the last section of the vector before.
        Vector x[kVectorCount];
        if constexpr (Channels == 1)
        {
            x[0] = __builtin_shufflevector (y[0], fresh, 4, 0, 1, 2);
            if constexpr (kVectors > 1)
                x[1] = __builtin_shufflevector (y[1], y[0], 7, 0, 1, 2);
        }
        else if constexpr (kLanes == 4)
        {
            x[0] = __builtin_shufflevector (y[0], fresh, 4, 5, 0, 1);
            if constexpr (kVectors > 1)
                x[1] = __builtin_shufflevector (y[1], y[0], 6, 7, 0, 1);
        }
        else
        {
            x[0] = __builtin_shufflevector (y[0], fresh, 8, 9, 0, 1, 2, 3, 4, 5);
            if constexpr (kVectors > 1)
                x[1] = __builtin_shufflevector (y[1], y[0], 14, 15, 0, 1, 2, 3, 4, 5);
        }
#pragma GCC unroll 2
        for (int v = 0; v < kVectors; ++v)
        {
            if (running == nullptr)
            {
                y[v] = advance (x[v], b0[v], b1[v], b2[v], a1[v], a2[v], s1[v], s2[v]);
            }
            else
            {
                Vector n1 = s1[v], n2 = s2[v];
                y[v] = advance (x[v], b0[v], b1[v], b2[v], a1[v], a2[v], n1, n2);
                s1[v] = (*running)[v] ? n1 : s1[v];
                s2[v] = (*running)[v] ? n2 : s2[v];
            }
        }
    }

    [[gnu::always_inline]] static Vector freshAt (const float* const (&input)[(size_t) Channels], int t) noexcept
    {
        Vector fresh {};
#pragma GCC unroll 2
        for (int c = 0; c < Channels; ++c)
            fresh[c] = input[c][t];
        return fresh;
    }

    [[gnu::always_inline]] void emit (float* const (&output)[(size_t) Channels], int at) const noexcept
    {
#pragma GCC unroll 2
        for (int c = 0; c < Channels; ++c)
            output[c][at] = y[kLast / kPerVector][Channels * (kLast % kPerVector) + c];
    }

    [[gnu::always_inline]] void run (const float* const (&input)[(size_t) Channels], float* const (&output)[(size_t) Channels], int count) noexcept
    {
        Mask section[kVectorCount];
#pragma GCC unroll 2
        for (int v = 0; v < kVectors; ++v)
            section[v] = sectionOfLanes (v);

        if (count < kLast)
        {
            // Too short a block to fill the lanes: every step masked.
            for (int t = 0; t < count + kLast; ++t)
            {
                Mask running[kVectorCount];
                for (int v = 0; v < kVectors; ++v)
                    running[v] = (section[v] <= t) & (t - section[v] < count);
                step (t < count ? freshAt (input, t) : Vector {}, &running);
                if (t >= kLast)
                    emit (output, t - kLast);
            }
            return;
        }

        // The steps that fill the lanes, all of the block's samples in the
        // lanes, then the steps that empty them: the first and last have
        // masks fixed by the step alone.
#pragma GCC unroll 8
        for (int t = 0; t < kLast; ++t)
        {
            Mask running[kVectorCount];
            for (int v = 0; v < kVectors; ++v)
                running[v] = section[v] <= t;
            step (freshAt (input, t), &running);
        }
        for (int t = kLast; t < count; ++t)
        {
            step (freshAt (input, t), nullptr);
            emit (output, t - kLast);
        }
#pragma GCC unroll 8
        for (int u = 0; u < kLast; ++u)
        {
            Mask running[kVectorCount];
            for (int v = 0; v < kVectors; ++v)
                running[v] = section[v] > u;
            step (Vector {}, &running);
            emit (output, count + u - kLast);
        }
    }

    /** Runs the sections over the blocks, their states taken and given back. */
    [[gnu::always_inline]] static void runOver (Biquad* const (&chains)[(size_t) Channels], const float* const (&input)[(size_t) Channels],
                                                float* const (&output)[(size_t) Channels], int count) noexcept
    {
        Skewed lanes (chains);
        lanes.run (input, output, count);
        lanes.save (chains);
    }
};

template <typename Vector, typename Mask, int Channels>
[[gnu::always_inline]] inline void Biquad::runLanes (Biquad* const (&chains)[(size_t) Channels], int sections,
                                                     const float* const (&input)[(size_t) Channels],
                                                     float* const (&output)[(size_t) Channels], int count) noexcept
{
    // As many sections as two vectors hold. (No lambda here: it could be
    // built apart from the caller, without the caller's instruction set.)
    constexpr int most = 2 * (int) (sizeof (Vector) / sizeof (float)) / Channels;
    switch (std::min (sections, most))
    {
        case 1: Skewed<Vector, Mask, Channels, 1>::runOver (chains, input, output, count); break;
        case 2: Skewed<Vector, Mask, Channels, 2>::runOver (chains, input, output, count); break;
        case 3: Skewed<Vector, Mask, Channels, 3>::runOver (chains, input, output, count); break;
        default: Skewed<Vector, Mask, Channels, std::min (4, most)>::runOver (chains, input, output, count); break;
        case 5:
            if constexpr (most >= 5)
                Skewed<Vector, Mask, Channels, 5>::runOver (chains, input, output, count);
            break;
        case 6:
            if constexpr (most >= 6)
                Skewed<Vector, Mask, Channels, 6>::runOver (chains, input, output, count);
            break;
        case 7:
            if constexpr (most >= 7)
                Skewed<Vector, Mask, Channels, 7>::runOver (chains, input, output, count);
            break;
        case 8:
            if constexpr (most >= 8)
                Skewed<Vector, Mask, Channels, 8>::runOver (chains, input, output, count);
            break;
    }
}

PELTO_TUNED_FOR_AVX2 void Biquad::processChain (Biquad* chain, int sections, const float* input, float* output, int count) noexcept
{
    // Eight sections a pass, the later passes in place.
    for (int first = 0; first < sections && count > 0; first += 8)
    {
        Biquad* const chains[1] = { chain + first };
        const float* const from[1] = { first == 0 ? input : output };
        float* const to[1] = { output };
        runLanes<lanes::Float4, lanes::Int4, 1> (chains, std::min (8, sections - first), from, to, count);
    }
}

PELTO_TUNED_FOR_AVX2 void Biquad::processPair (Biquad* leftChain, Biquad* rightChain, int sections, float* left, float* right, int count) noexcept
{
    // Eight sections of each side a pass, left and right in neighbouring lanes.
    for (int first = 0; first < sections && count > 0; first += 8)
    {
        Biquad* const chains[2] = { leftChain + first, rightChain + first };
        const float* const from[2] = { left, right };
        float* const to[2] = { left, right };
        const int now = std::min (8, sections - first);
        // One or two sections fit one four-lane vector, its steps the cheaper.
        if (now <= 2)
            runLanes<lanes::Float4, lanes::Int4, 2> (chains, now, from, to, count);
        else
            runLanes<lanes::Float8, lanes::Int8, 2> (chains, now, from, to, count);
    }
}
} // namespace pelto::vox
