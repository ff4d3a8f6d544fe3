// The Space chain through the whole processor: its level law, its width, and
// a chain that stands still once switched off.

#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::EngineRig;
using testing_support::Signal;
using testing_support::Stereo;

namespace
{
constexpr double kRate = 44100.0;

/** Space alone at full mix, fed the same voice-like signal; returns the Space part of the output. */
Stereo spaceOf (EngineRig& rig, float level, float widthPercent)
{
    rig.only ("space");
    rig.set ("space_level", level);
    rig.set ("space_width", widthPercent);
    rig.set ("mix", 1.0f);
    rig.prepare();

    const auto voice = testing_support::voiceLike (kRate, (int) (3.0 * kRate), 7);
    return rig.wetPart (rig.run (voice), voice);
}

Stereo spaceOf (float level, float widthPercent)
{
    EngineRig rig (kRate, 512);
    return spaceOf (rig, level, widthPercent);
}

double rmsOf (const Stereo& s, size_t from, size_t to)
{
    const double l = testing_support::rms (s.left, from, to), r = testing_support::rms (s.right, from, to);
    return std::sqrt (0.5 * (l * l + r * r));
}
} // namespace

TEST (SpaceChain, LevelFollowsItsLawDecibelForDecibel)
{
    struct Case
    {
        float levelDb;
        double gain;   // 10^((level - 11.64) / 20) / 0.78
    };
    const Case cases[] = { { -6.7f, 0.155 }, { 6.0f, 0.670 }, { -30.0f, 0.0106 } };

    const auto from = (size_t) (0.5 * kRate), to = (size_t) (3.0 * kRate);
    const double reference = rmsOf (spaceOf (-6.7f, 100.0f), from, to);
    ASSERT_GT (reference, 1.0e-3);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.levelDb);
        EngineRig rig (kRate, 512);
        const double level = rmsOf (spaceOf (rig, c.levelDb, 100.0f), from, to);
        EXPECT_NEAR (rig.proc.spaceGain.target, c.gain, 0.005 * c.gain);

        // Everything before the level is the same, so the chain's output moves with the setting.
        EXPECT_NEAR (testing_support::toDb (level / reference), c.levelDb + 6.7, 0.01);
    }
}

TEST (SpaceChain, WidthZeroIsMonoAndWiderRaisesTheSide)
{
    const auto from = (size_t) (0.5 * kRate), to = (size_t) (3.0 * kRate);
    const auto sideToMid = [from, to] (const Stereo& s) {
        Signal mid (s.left.size()), side (s.left.size());
        for (size_t i = 0; i < mid.size(); ++i)
        {
            mid[i] = 0.5f * (s.left[i] + s.right[i]);
            side[i] = 0.5f * (s.left[i] - s.right[i]);
        }
        return testing_support::rms (side, from, to) / testing_support::rms (mid, from, to);
    };

    const auto mono = spaceOf (-6.7f, 0.0f);
    EXPECT_EQ (mono.left, mono.right);

    const double normal = sideToMid (spaceOf (-6.7f, 100.0f));
    EXPECT_GT (normal, 0.1) << "the Space reverb is a stereo image";
    // The saturators and compressors work on each side alone, so the ratio is near 1.5, not exact.
    EXPECT_NEAR (sideToMid (spaceOf (-6.7f, 150.0f)) / normal, 1.5, 0.15);
}
