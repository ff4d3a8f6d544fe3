// The effects' rest in silence, measured against a processor whose effects
// run throughout: the same sound to within -120 dBFS through speech,
// silence long enough for every tail to die, sound that returns in the
// middle of a block and an effect switched back on while all is quiet; rest
// and wake on the same samples whatever the block size.

#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using testing_support::EngineRig;
using testing_support::Signal;
using testing_support::Stereo;

namespace
{
constexpr double kRate = 44100.0;

int at (double seconds)
{
    return (int) (seconds * kRate);
}

/** Signals and parameter changes fed in turn to a rig, its output gathered. */
struct Session
{
    EngineRig& rig;
    Stereo out;
    bool restedBeforeLast = false;   // resting when the last signal began
    bool restingAfterLast = false;

    void play (const Signal& s)
    {
        restedBeforeLast = rig.proc.resting();
        const auto o = rig.run (s);
        out.left.insert (out.left.end(), o.left.begin(), o.left.end());
        out.right.insert (out.right.end(), o.right.begin(), o.right.end());
        restingAfterLast = rig.proc.resting();
    }
};

Signal voice (double seconds, uint32_t seed)
{
    return testing_support::voiceLike (kRate, at (seconds), seed);
}

Signal quiet (double seconds, float amplitude = 0.0f)
{
    return amplitude > 0.0f ? testing_support::noise (at (seconds), amplitude, 9) : Signal ((size_t) at (seconds), 0.0f);
}

/** Every reverb, the echo and Space at work, with a wide, long echo. */
void everythingOn (EngineRig& rig)
{
    for (const char* layerId : { "rev_l1", "rev_l2", "rev_l3", "rev_l4" })
        rig.set (layerId, 0.3f);
    rig.set ("dly_fb", 0.6f);
    rig.set ("dly_width", 0.5f);
}

struct Scenario
{
    const char* name;
    int block;
    std::function<void (Session&)> play;   // checks what it expects of the rest itself
};

void PrintTo (const Scenario& s, std::ostream* os)
{
    *os << s.name;
}

/** The scenario through a processor that rests or one that never does. */
Stereo renderScenario (const Scenario& scenario, bool rests, int block, bool withSpace = true)
{
    EngineRig rig (kRate, block);
    everythingOn (rig);
    rig.set ("space_on", withSpace ? 1.0f : 0.0f);
    rig.proc.restsInSilence = rests;
    rig.prepare();
    Session session { rig, {} };
    scenario.play (session);
    return session.out;
}

double worstDifference (const Stereo& a, const Stereo& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < a.left.size(); ++i)
        worst = std::max ({ worst, (double) std::abs (a.left[i] - b.left[i]), (double) std::abs (a.right[i] - b.right[i]) });
    return worst;
}

/** The RMS of the difference over the 100 ms where it is largest, both channels. */
double loudestDifference (const Stereo& a, const Stereo& b)
{
    const size_t window = (size_t) at (0.1);
    double worst = 0.0;
    for (size_t start = 0; start + window <= a.left.size(); start += window / 2)
    {
        double energy = 0.0;
        for (size_t i = start; i < start + window; ++i)
            energy += std::pow (a.left[i] - b.left[i], 2.0) + std::pow (a.right[i] - b.right[i], 2.0);
        worst = std::max (worst, std::sqrt (energy / (2.0 * (double) window)));
    }
    return worst;
}

class Resting : public ::testing::TestWithParam<Scenario>
{
};

const Scenario kScenarios[] = {
    { "VoiceReturnsMidBlock", 512,
      [] (Session& s) {
          s.play (voice (2.0, 1));
          s.play (quiet (24.0));
          if (s.rig.proc.restsInSilence)
          {
              EXPECT_TRUE (s.restingAfterLast) << "the tails have died away";
          }
          // 24 s is not a whole number of blocks: the voice comes back a
          // little way into one.
          s.play (voice (1.5, 2));
          EXPECT_FALSE (s.restingAfterLast);
          s.play (quiet (1.0));
      } },
    { "NoiseFarBelowTheQuietLevelInOddBlocks", 441,
      [] (Session& s) {
          s.play (voice (2.0, 3));
          s.play (quiet (24.0, 3.0e-8f));
          if (s.rig.proc.restsInSilence)
          {
              EXPECT_TRUE (s.restingAfterLast);
          }
          s.play (voice (1.0, 4));
          s.play (quiet (0.5, 3.0e-8f));
      } },
    { "EchoSwitchedOnAgainInTheQuiet", 512,
      [] (Session& s) {
          // Off while its repeats still sound: they stay in its lines, and
          // come back when it is switched on again, silence or not.
          s.play (voice (2.0, 5));
          s.rig.set ("dly_on", 0.0f);
          s.play (quiet (24.0));
          if (s.rig.proc.restsInSilence)
          {
              EXPECT_TRUE (s.restingAfterLast);
          }
          s.rig.set ("dly_on", 1.0f);
          s.play (quiet (2.0));
      } },
};
} // namespace

TEST_P (Resting, SoundsAsARunningChainDoes)
{
    const auto& scenario = GetParam();
    const auto resting = renderScenario (scenario, true, scenario.block);
    const auto running = renderScenario (scenario, false, scenario.block);

    ASSERT_EQ (resting.left.size(), running.left.size());
    // The floor for "the same output" in single precision: a change of the
    // input by -150 dBFS during the silence changes the running chain's
    // output by about 1.2e-6 (RMS over 100 ms) and 4e-6 (one sample) once the
    // voice is back, as the reverbs' and the echo's feedback carry the
    // rounding along. The rest must stay at that floor; a cut tail or a
    // detector out of step would be heard far above it.
    EXPECT_LT (loudestDifference (resting, running), 2.0e-6);
    EXPECT_LT (worstDifference (resting, running), 1.0e-5);
    EXPECT_GT (testing_support::rms (running.left, 0, running.left.size()), 1.0e-3) << "there is sound to compare";
}

INSTANTIATE_TEST_SUITE_P (Silence, Resting, ::testing::ValuesIn (kScenarios),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST (Resting, WakesOnTheFirstLoudSampleWhateverTheBlockSize)
{
    // Without Space, whose oversampler rounds its quietest states to zero at
    // the end of each block, the chain gives the same samples whatever the
    // block size: so must its rest.
    const auto& scenario = kScenarios[0];
    const auto reference = renderScenario (scenario, true, 512, false);
    for (const int block : { 441, 64, 10000 })
    {
        const auto other = renderScenario (scenario, true, block, false);
        EXPECT_TRUE (other.left == reference.left && other.right == reference.right) << "blocks of " << block;
    }

    // The returning voice is heard at once: its first sample is in the
    // effects' output as it is in the running chain's.
    const auto running = renderScenario (scenario, false, 512);
    const size_t back = (size_t) at (26.0);
    double worst = 0.0;
    for (size_t i = back; i < back + 64; ++i)
        worst = std::max (worst, (double) std::abs (reference.left[i] - running.left[i]));
    EXPECT_LT (worst, 1.0e-6);
}

TEST (Resting, OnlyOnceEveryTailIsBelow120Db)
{
    // A long reverb with its layers up: the rest may begin only after the
    // tail that the running chain gives has fallen below -120 dBFS.
    EngineRig rig (kRate, 512);
    everythingOn (rig);
    rig.set ("rev_time", 4.0f);
    rig.prepare();

    const auto speech = voice (2.0, 7);
    rig.run (speech);
    const int step = 512;
    int restedAt = -1;
    Stereo tail;
    for (int done = 0; done < at (30.0) && restedAt < 0; done += step)
    {
        const auto o = rig.run (quiet ((double) step / kRate));
        tail.left.insert (tail.left.end(), o.left.begin(), o.left.end());
        if (rig.proc.resting())
            restedAt = done;
    }
    ASSERT_GT (restedAt, 0) << "it rests in the end";

    long lastLoud = -1;
    for (size_t i = 0; i < tail.left.size(); ++i)
        if (std::abs (tail.left[i]) > 1.0e-6f)
            lastLoud = (long) i;
    EXPECT_GT (lastLoud, at (2.0)) << "the tail rang on for a while";
    EXPECT_LT (lastLoud, restedAt);
}
