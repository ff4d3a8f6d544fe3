// The oversampled saturator, measured by its harmonics and aliases.

#include "core/vox/Saturator.h"
#include "support/Sound.h"

#include <gtest/gtest.h>

namespace
{
using pelto::vox::Saturator;
using testing_support::Signal;

constexpr double kRate = 48000.0;
constexpr int kBlock = 4096;

Saturator prepared (float blend, float mix)
{
    Saturator sat;
    sat.prepare (kRate, kBlock);
    sat.drive = 1.41253757f;
    sat.blend = blend;
    sat.wet = mix;
    return sat;
}

void run (Saturator& sat, Signal& signal)
{
    for (size_t start = 0; start < signal.size(); start += kBlock)
        sat.process (signal.data() + start, (int) std::min<size_t> (kBlock, signal.size() - start));
}

// Level (dB) of the component at `frequency` relative to `reference`, over
// the second half of the signal (past the filters' start).
double levelDb (const Signal& s, double frequency, double reference)
{
    return testing_support::toDb (testing_support::toneAmplitude (s, frequency, kRate, s.size() / 2, s.size()) / reference);
}
} // namespace

TEST (Saturator, AlmostDryLeavesTheBlockUntouched)
{
    for (const float mix : { 0.0f, 0.0001f })
    {
        auto sat = prepared (0.5f, mix);
        auto block = testing_support::noise (kBlock, 1.0f, 3);
        const auto original = block;
        sat.process (block.data(), kBlock);
        EXPECT_EQ (block, original) << mix;
    }

    // Just above, the oversampling path runs and changes the block.
    auto sat = prepared (0.5f, 0.00011f);
    auto block = testing_support::noise (kBlock, 1.0f, 3);
    const auto original = block;
    sat.process (block.data(), kBlock);
    EXPECT_NE (block, original);
}

TEST (Saturator, BlendAddsEvenHarmonics)
{
    // 1 kHz: 48 samples a period, so every harmonic sits on whole periods.
    constexpr double f = 1000.0, amplitude = 0.8;
    for (const float blend : { 0.0f, 0.5f })
    {
        auto sat = prepared (blend, 1.0f);
        auto tone = testing_support::sine (f, amplitude, kRate, 48000);
        run (sat, tone);

        const double second = levelDb (tone, 2 * f, amplitude);
        const double fourth = levelDb (tone, 4 * f, amplitude);
        const double third = levelDb (tone, 3 * f, amplitude);
        EXPECT_GT (third, -40.0) << blend;   // the curve saturates either way
        if (blend == 0.0f)
        {
            EXPECT_LT (second, -80.0);
            EXPECT_LT (fourth, -80.0);
        }
        else
        {
            EXPECT_GT (second, -40.0);
        }
    }
}

TEST (Saturator, OversamplingKeepsTheThirdHarmonicAliasDown)
{
    // The third harmonic of 15 kHz (45 kHz) folds to 3 kHz at 48 kHz.
    constexpr double f = 15000.0, alias = 3000.0, amplitude = 0.7;
    auto sat = prepared (0.0f, 1.0f);

    auto oversampled = testing_support::sine (f, amplitude, kRate, 48000);
    auto direct = oversampled;
    run (sat, oversampled);

    const float makeup = sat.makeupGain();
    for (auto& v : direct)
        v = sat.curve (v, makeup);

    const double withOversampling = levelDb (oversampled, alias, amplitude);
    const double without = levelDb (direct, alias, amplitude);
    EXPECT_GT (without, -60.0);   // the alias is there to be suppressed
    EXPECT_LT (withOversampling, without - 40.0);
}

TEST (Saturator, LongerBlocksThanPreparedRunInPieces)
{
    // A block past the prepared length is processed as consecutive pieces.
    auto whole = prepared (0.5f, 0.5f);
    auto pieces = prepared (0.5f, 0.5f);
    auto a = testing_support::noise (3 * kBlock + 100, 0.8f, 6);
    auto b = a;
    whole.process (a.data(), (int) a.size());
    run (pieces, b);
    EXPECT_EQ (a, b);
}

TEST (Saturator, APairThroughOneOversamplerIsEachOnItsOwn)
{
    // Both sides through the two channels of one oversampler, against one
    // mono saturator per side, in blocks longer and shorter than prepared.
    Saturator pair;
    pair.prepare (kRate, kBlock, 2);
    auto left = prepared (0.5f, 0.5f), right = prepared (0.5f, 0.5f);
    for (auto* sat : { &pair, &left, &right })
    {
        sat->drive = 2.0f;
        sat->blend = 0.3f;
        sat->wet = 0.8f;
    }
    const auto a = testing_support::noise (2 * kBlock + 300, 0.9f, 21);
    const auto b = testing_support::noise (2 * kBlock + 300, 0.4f, 22);
    auto pairedA = a, pairedB = b, aloneA = a, aloneB = b;
    const int blocks[] = { 7, kBlock + 100, 1000, (int) a.size() };
    for (size_t start = 0, i = 0; start < a.size(); ++i)
    {
        const int n = (int) std::min<size_t> ((size_t) blocks[i % 4], a.size() - start);
        pair.process (pairedA.data() + start, pairedB.data() + start, n);
        left.process (aloneA.data() + start, n);
        right.process (aloneB.data() + start, n);
        start += (size_t) n;
    }
    EXPECT_EQ (pairedA, aloneA);
    EXPECT_EQ (pairedB, aloneB);
    EXPECT_NE (pairedA, a);

    // Prepared for one channel, a pair is left as it is.
    auto untouchedA = a, untouchedB = b;
    left.process (untouchedA.data(), untouchedB.data(), (int) a.size());
    EXPECT_EQ (untouchedA, a);
    EXPECT_EQ (untouchedB, b);
}
