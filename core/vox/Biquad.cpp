/*
 * Designs second-order filter sections and runs chains of them over blocks of samples. Each setter
 * turns frequency and shape into raw coefficients through designAngle() and hands them to store(),
 * which normalises them. The process functions split a chain into passes of at most eight
 * sections, and runLanes() picks the Skewed kernel built for that number. Passes run in chain
 * order, each taking the previous one's output.
 */
#include "core/vox/Biquad.h"

#include "core/vox/BiquadLanes.h"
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
    // Kept below half the sample rate, so the sine stays positive and the setters' alpha does not
    // reach 0 there; at 44100 Hz the top is 21609 Hz.
    const double top = 0.49 * sampleRate;
    double f = frequency > 10.0 ? frequency : 10.0;
    f = f < top ? f : top;
    const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
    return { std::cos (w), std::sin (w) };
}
} // namespace

// Dividing by na0, which must not be 0, makes the leading feedback coefficient 1, so it needs no
// field. The division is done in double and only the result is rounded to float.
void Biquad::store (double nb0, double nb1, double nb2, double na0, double na1, double na2) noexcept
{
    b0 = (float) (nb0 / na0);
    b1 = (float) (nb1 / na0);
    b2 = (float) (nb2 / na0);
    a1 = (float) (na1 / na0);
    a2 = (float) (na2 / na0);
}

// Gain is 1 at 0 Hz and k / 2 at the frequency itself, so k = 1.414 gives about 0.707 there. `k`
// must not be 0.
void Biquad::setLowPass (double sampleRate, double frequency, double k) noexcept
{
    const auto [c, s] = designAngle (sampleRate, frequency);
    const double alpha = s / k;
    store ((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

// The mirror of the low-pass: the numerator sums to 0, so a constant input is removed, and the
// gain at half the sample rate is 1.
void Biquad::setHighPass (double sampleRate, double frequency, double k) noexcept
{
    const auto [c, s] = designAngle (sampleRate, frequency);
    const double alpha = s / k;
    store ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

// `a` is the square root of the linear gain: at the centre the response is a * a, so a = 2 gives
// 4, about 12 dB. With a = 1 numerator and denominator are equal and the section changes nothing.
// `a` must not be 0.
void Biquad::setPeak (double sampleRate, double frequency, double k, double a) noexcept
{
    const auto [c, s] = designAngle (sampleRate, frequency);
    const double alpha = s / k;
    store (1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

// Leaves 0 Hz at gain 1 and reaches a * a at half the sample rate, so `a` means the same as in
// setPeak(). It must be positive.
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

// Turns the run-time section count into a template argument. `sections` must be at least 1, since
// 0 would fall into the default case. `most` is 8 for one channel in four lanes, 4 for two
// channels in four lanes and 8 for two channels in eight.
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
        // Serves a count of 4, which both possible values of `most` allow.
        default: Skewed<Vector, Mask, Channels, std::min (4, most)>::runOver (chains, input, output, count); break;
        case 5:
            // The min() above already keeps this case from being reached when `most` is 4; the
            // constexpr test also stops a kernel too wide for the vectors from being instantiated.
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

// Eleven sections run as a pass of 8 and a pass of 3. With no sections nothing is written, not
// even a copy of the input.
PELTO_TUNED_FOR_AVX2 void Biquad::processChain (Biquad* chain, int sections, const float* input, float* output, int count) noexcept
{
    // Eight sections a pass, the later passes in place.
    for (int first = 0; first < sections && count > 0; first += 8)
    {
        Biquad* const chains[1] = { chain + first };
        // Only the first pass may read `input`; the later ones continue from what the pass before
        // left in `output`.
        const float* const from[1] = { first == 0 ? input : output };
        float* const to[1] = { output };
        runLanes<lanes::Float4, lanes::Int4, 1> (chains, std::min (8, sections - first), from, to, count);
    }
}

// Works in place on both sides, which need chains of the same length. Ten sections run as 8 in
// eight-lane vectors, then 2 in a four-lane one.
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
