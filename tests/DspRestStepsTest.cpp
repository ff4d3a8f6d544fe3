// The short cuts the detectors take while the chain rests in exact silence:
// a ducker told of zeros ends where one fed the zeros would, bit for bit,
// whether it holds, falls or has fallen to nothing, except that an envelope
// fallen below the let-go level is zero, with the same gain.

#include "core/Ducker.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct DuckerCase
{
    const char* name;
    float env;
    int32_t holdSamples, holdCount;
    int count;
};

const DuckerCase kDuckerCases[] = {
    { "Falling", 0.02f, 0, 0, 1000 },
    { "FallingOddLength", 3.0e-5f, 0, 0, 37 },
    { "HoldingThenFalling", 0.5f, 200, 150, 333 },
    { "HoldLongerThanTheBlock", 0.5f, 200, 190, 63 },
    { "AlreadyAtZero", 0.0f, 0, 0, 64 },
    { "DownToNothing", 1.0e-30f, 0, 0, 3 * 48000 },
    { "JustAboveTheLetGo", 2.0e-10f, 0, 0, 1000 },
    { "BelowTheLetGo", 0.5f, 0, 0, 48000 * 8 },
};
} // namespace

TEST (DuckerAtRest, SilenceEndsWhereZerosFedInWouldEnd)
{
    const juce::ScopedNoDenormals noDenormals;   // as in an audio block
    for (const auto& c : kDuckerCases)
    {
        Ducker fed, told;
        fed.prepare (48000.0);
        fed.env = c.env;
        fed.holdSamples = c.holdSamples;
        fed.holdCount = c.holdCount;
        fed.thresholdDb = -38.0f;
        told = fed;

        const std::vector<float> zeros ((size_t) c.count, 0.0f);
        fed.listen (zeros.data(), c.count);
        told.listenToSilence (c.count);

        if (fed.env < Ducker::kLetGo)
            EXPECT_EQ (told.env, 0.0f) << c.name;
        else
            EXPECT_EQ (told.env, fed.env) << c.name;
        EXPECT_EQ (told.gain, fed.gain) << c.name;
        EXPECT_EQ (told.holdCount, fed.holdCount) << c.name;
        EXPECT_EQ (told.thresholdLin, fed.thresholdLin) << c.name;
    }
}

TEST (DuckerAtRest, ASettingChangedWhileAtZeroIsHeard)
{
    // Fallen to zero, the gain is that of the present threshold and depth,
    // one far enough down to act even on nothing included.
    const juce::ScopedNoDenormals noDenormals;
    Ducker fed, told;
    fed.prepare (48000.0);
    told = fed;
    const std::vector<float> zeros (64, 0.0f);
    std::vector<float> gains;
    for (const auto [threshold, depth] : { std::pair { -38.0f, 12.0f }, { -200.0f, 12.0f }, { -200.0f, 6.0f }, { -38.0f, 6.0f } })
    {
        for (auto* d : { &fed, &told })
        {
            d->thresholdDb = threshold;
            d->depthDb = depth;
        }
        fed.listen (zeros.data(), 64);
        told.listenToSilence (64);
        EXPECT_EQ (told.gain, fed.gain) << threshold << " " << depth;
        gains.push_back (told.gain);
    }
    EXPECT_LT (gains[1], gains[2]) << "the low threshold acts, by the depth";
    EXPECT_LT (gains[2], gains[3]);
    EXPECT_EQ (gains[0], gains[3]);
}
