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
