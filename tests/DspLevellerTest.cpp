// The Space leveller's law: a soft-knee compressor whose reduction is fed
// back into its own detector, so that 5 dB of reduction per dB over the knee
// gives 6 : 1, with the knee 9 dB wide around the threshold.

#include "core/Leveller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

/** The settled reduction, in dB, for a steady pair at `levelDb`. */
double settledReductionDb (float levelDb)
{
    Leveller leveller;
    leveller.prepare (kRate);
    const auto level = (float) std::pow (10.0, levelDb / 20.0);
    std::vector<float> left (4096, level), right (4096, level);
    for (int block = 0; block < 48; ++block)   // about four seconds
    {
        std::fill (left.begin(), left.end(), level);
        std::fill (right.begin(), right.end(), level);
        leveller.process (left.data(), right.data(), (int) left.size());
    }
    return -20.0 * std::log10 ((double) left.back() / (double) level);
}

/** The reduction r the law settles on for a level `over` dB above the
    threshold: r = 0 below the knee, r = 5 (over - r) at least half the knee
    above its middle, and r = 5 / 18 (over - r + 4.5)^2 in it. */
double lawDb (double over)
{
    const double half = 4.5, amount = 5.0, scale = amount / 18.0;
    const double linear = amount / (1.0 + amount) * over;
    if (over - linear >= half)
        return linear;
    if (over <= -half)
        return 0.0;
    // u = over - r + half solves scale u^2 + u - (over + half) = 0.
    const double u = (-1.0 + std::sqrt (1.0 + 4.0 * scale * (over + half))) / (2.0 * scale);
    return over + half - u;
}
} // namespace

TEST (Leveller, SettlesOnItsLawBelowInAndAboveTheKnee)
{
    const float threshold = -32.5f;
    for (const double over : { -20.0, -4.0, 0.0, 3.0, 12.0, 27.0, 36.0 })
    {
        SCOPED_TRACE (over);
        const double expected = lawDb (over);
        EXPECT_NEAR (settledReductionDb (threshold + (float) over), expected, 0.02);
    }
    // 6 : 1 above the knee: 6 dB more in, 1 dB more out.
    const double a = settledReductionDb (threshold + 30.0f), b = settledReductionDb (threshold + 36.0f);
    EXPECT_NEAR (b - a, 5.0, 0.02);
}

namespace
{
/** Noise of about -6 dBFS on both channels, well above the knee. */
std::vector<float> loudNoise (int count, uint32_t seed)
{
    std::vector<float> v ((size_t) count);
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 0.5f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

void processAll (Leveller& leveller, std::vector<float> left, std::vector<float> right, std::vector<float>* out = nullptr)
{
    for (size_t start = 0; start < left.size(); start += 64)
    {
        const int n = (int) std::min<size_t> (64, left.size() - start);
        leveller.process (left.data() + start, right.data() + start, n);
    }
    if (out != nullptr)
        out->insert (out->end(), left.begin(), left.end());
}
} // namespace

TEST (Leveller, RestingMovesOnAsSilenceDoes)
{
    // After loud noise and a moment of silence, one leveller rests, in
    // stretches of many lengths, while the other processes silence as long;
    // then both level the same noise. A short rest is silence exactly; a
    // long one, ended right where it lets the reduction go to none (the
    // most that letting go can differ by), within -140 dB of silence.
    const int second = (int) kRate;
    for (const bool untilLetGo : { false, true })
    {
        SCOPED_TRACE (untilLetGo);
        Leveller processed, rested;
        for (auto* l : { &processed, &rested })
        {
            l->prepare (kRate);
            processAll (*l, loudNoise (second, 1), loudNoise (second, 2));
            ASSERT_GT (l->reduction, 3.0f) << "the noise is levelled";
            processAll (*l, std::vector<float> ((size_t) second / 2, 0.0f), std::vector<float> ((size_t) second / 2, 0.0f));
        }

        const int stretches[] = { 1, 7, 64, 500, 4096, 33 };
        const int most = (untilLetGo ? 120 : 3) * second;
        int rest = 0;
        for (int k = 0; rest < most && ! (untilLetGo && rested.reduction == 0.0f); ++k)
        {
            const int n = std::min (stretches[k % 6], most - rest);
            rested.rest (n);
            rest += n;
        }
        if (untilLetGo)
            ASSERT_EQ (rested.reduction, 0.0f) << "let go to none in the end";
        else
            ASSERT_GT (rested.reduction, 1.0e-3f) << "still releasing";
        processAll (processed, std::vector<float> ((size_t) rest, 0.0f), std::vector<float> ((size_t) rest, 0.0f));

        std::vector<float> a, b;
        processAll (processed, loudNoise (second, 3), loudNoise (second, 4), &a);
        processAll (rested, loudNoise (second, 3), loudNoise (second, 4), &b);
        double worst = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max (worst, (double) std::abs (a[i] - b[i]));
        if (untilLetGo)
            EXPECT_LT (worst, 0.5 * 1.0e-7);   // -140 dB under the noise's peak
        else
            EXPECT_EQ (a, b);
    }
}
