// The feedback-delay-network reverb, measured on its output: decay times,
// pre-delay, buffer sizing, stability and recovery.

#include "core/vox/FdnReverb.h"
#include "core/vox/FdnReverbIdle.h"
#include "support/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
using pelto::vox::FdnReverb;
using testing_support::Signal;

struct Stereo
{
    Signal left, right;
};

Stereo render (FdnReverb& reverb, const Signal& input)
{
    Stereo out { Signal (input.size()), Signal (input.size()) };
    for (size_t i = 0; i < input.size(); ++i)
        reverb.process (input[i], out.left[i], out.right[i]);
    return out;
}

Signal impulse (size_t length)
{
    Signal s (length, 0.0f);
    s[0] = 1.0f;
    return s;
}
} // namespace

TEST (FdnReverb, MidBandDecayTracksTheSetting)
{
    constexpr double rate = 48000.0;
    double previous = 0.0;
    for (const float decay : { 1.0f, 2.0f, 4.0f })
    {
        FdnReverb reverb;
        reverb.prepare (rate);
        reverb.set (decay, 1.0f, 16000.0f, 0.0f, 60.0f, 0.0f);
        const auto out = render (reverb, impulse ((size_t) ((1.6 * decay + 0.5) * rate)));

        const double measured = testing_support::decayTime (testing_support::octaveBand1k (out.left, rate), rate);
        EXPECT_GT (measured, 0.8 * decay) << decay;
        EXPECT_LT (measured, 1.05 * decay) << decay;
        EXPECT_GT (measured, previous * 1.5) << decay;
        previous = measured;
    }
}

TEST (FdnReverb, PreDelayShiftsTheResponseExactly)
{
    // 150 ms at 48 kHz is a read distance of 7,200: a delay of 7,199 samples.
    constexpr size_t shift = 7199;
    constexpr size_t length = 40000;

    FdnReverb direct, delayed;
    direct.prepare (48000.0);
    delayed.prepare (48000.0);
    direct.set (2.0f, 1.0f, 9000.0f, 0.0f, 150.0f, 0.0f);
    delayed.set (2.0f, 1.0f, 9000.0f, 150.0f, 150.0f, 0.0f);

    const auto a = render (direct, impulse (length));
    const auto b = render (delayed, impulse (length + shift));

    ASSERT_GT (testing_support::rms (a.left, 0, length), 1e-3);
    for (size_t i = 0; i < shift; ++i)
        ASSERT_EQ (b.left[i], 0.0f) << i;
    for (size_t i = 0; i < length; ++i)
    {
        ASSERT_EQ (b.left[i + shift], a.left[i]) << i;
        ASSERT_EQ (b.right[i + shift], a.right[i]) << i;
    }
}

TEST (FdnReverb, BuffersFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int line, diffuser, preDelay;
    };
    for (const auto& c : { Case { 44100.0, 16384, 2048, 16384 },
                           Case { 48000.0, 16384, 2048, 16384 },
                           Case { 96000.0, 32768, 4096, 32768 } })
    {
        FdnReverb reverb;
        reverb.prepare (c.rate);
        EXPECT_EQ (reverb.lineBufferLength(), c.line) << c.rate;
        EXPECT_EQ (reverb.diffuserBufferLength(), c.diffuser) << c.rate;
        EXPECT_EQ (reverb.preDelayBufferLength(), c.preDelay) << c.rate;
    }
}

TEST (FdnReverb, FullScaleNoiseAtTheExtremeSettingStaysBounded)
{
    constexpr double rate = 48000.0;
    for (const bool soft : { false, true })
    {
        FdnReverb reverb;
        reverb.prepare (rate);
        reverb.soft = soft;
        reverb.set (8.0f, 1.6f, 16000.0f, 150.0f, 60.0f, 1.0f);

        const auto input = testing_support::noise ((int) (60 * rate), 1.0f, 7);
        const auto out = render (reverb, input);

        float peak = 0.0f;
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;
            peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
        }
        EXPECT_LT (peak, 8.0f) << soft;

        // Settled, not growing: the last ten seconds are no louder than the ten before.
        const size_t tenSeconds = (size_t) (10 * rate);
        const double late = testing_support::rms (out.left, out.left.size() - tenSeconds, out.left.size());
        const double earlier = testing_support::rms (out.left, out.left.size() - 2 * tenSeconds, out.left.size() - tenSeconds);
        EXPECT_LT (late, earlier * 1.05) << soft;
    }
}

TEST (FdnReverb, ResetRecoversFromANonFiniteInput)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        for (const bool soft : { false, true })
        {
            FdnReverb reverb;
            reverb.prepare (48000.0);
            reverb.soft = soft;
            reverb.set (1.8f, 1.0f, 9000.0f, 20.0f, 150.0f, 0.5f);

            Signal input (20000, 0.0f);
            input[0] = bad;
            const auto poisoned = render (reverb, input);
            ASSERT_FALSE (std::isfinite (poisoned.left.back()));

            reverb.reset();
            const auto after = render (reverb, Signal (48000, 0.0f));
            for (size_t i = 0; i < after.left.size(); ++i)
            {
                ASSERT_EQ (after.left[i], 0.0f) << i;
                ASSERT_EQ (after.right[i], 0.0f) << i;
            }
        }
    }
}

TEST (FdnReverb, SilenceGivesExactZeros)
{
    for (const bool soft : { false, true })
    {
        FdnReverb reverb;
        reverb.prepare (44100.0);
        reverb.soft = soft;
        reverb.set (6.0f, 1.6f, 16000.0f, 120.0f, 60.0f, 1.0f);
        const auto out = render (reverb, Signal (100000, 0.0f));
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_EQ (out.left[i], 0.0f) << i;
            ASSERT_EQ (out.right[i], 0.0f) << i;
        }
    }
}

TEST (FdnReverb, DecayBelowATenthOfASecondActsAsATenth)
{
    FdnReverb shortest, tenth;
    for (auto* r : { &shortest, &tenth })
        r->prepare (48000.0);
    shortest.set (0.01f, 1.0f, 9000.0f, 0.0f, 150.0f, 0.3f);
    tenth.set (0.1f, 1.0f, 9000.0f, 0.0f, 150.0f, 0.3f);

    const auto input = testing_support::noise (20000, 0.5f, 3);
    const auto a = render (shortest, input);
    const auto b = render (tenth, input);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (FdnReverb, SettingsFarOutOfRangeStayFinite)
{
    // Sizes and depths no parameter reaches: lines far longer than their
    // buffers or shorter than the interpolation needs.
    for (const float size : { 0.001f, 40.0f })
        for (const float depth : { 0.0f, 30.0f })
        {
            FdnReverb reverb;
            reverb.prepare (44100.0);
            reverb.set (20.0f, size, 16000.0f, 500.0f, 1.0f, depth);
            const auto out = render (reverb, testing_support::noise (44100, 1.0f, 8));
            for (size_t i = 0; i < out.left.size(); ++i)
                ASSERT_TRUE (std::isfinite (out.left[i]) && std::abs (out.left[i]) < 100.0f) << size << " " << depth << " " << i;
        }
}

TEST (FdnReverb, StandingStillKeepsTheModulationInStep)
{
    // One reverb runs through silence, the other stands still for as long,
    // in stretches of every length and across several renormalisations of
    // its modulators; the sound that follows must come out the same.
    FdnReverb running, still;
    for (auto* r : { &running, &still })
    {
        r->prepare (48000.0);
        r->set (2.5f, 1.2f, 12000.0f, 0.0f, 100.0f, 1.0f);
    }
    int idled = 0;
    for (const int stretch : { 1, 3, 4, 5, 64, 511, 4096, 7, 4097, 12000 })
    {
        still.idle (stretch);
        idled += stretch;
    }
    Signal silent ((size_t) idled, 0.0f), left ((size_t) idled), right ((size_t) idled);
    for (int start = 0; start < idled; start += 300)
    {
        const int n = std::min (300, idled - start);
        running.processBlock (silent.data() + start, left.data() + start, right.data() + start, n);
    }

    const auto input = testing_support::noise (30000, 0.5f, 5);
    const auto a = render (running, input);
    const auto b = render (still, input);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

namespace
{
/** `idleTogether` with a step of the caller's own alongside, counting its
    calls; tuned as the reverb's own code is, so the modulators round alike. */
PELTO_TUNED_FOR_AVX2 int idleCountingAlongside (FdnReverb* const* reverbs, int n, int count)
{
    int calls = 0;
    auto step = [&calls]() noexcept { ++calls; };
    FdnReverb::idleTogether (reverbs, n, count, step);
    return calls;
}
} // namespace

TEST (FdnReverb, StandingStillTogetherIsStandingStillAlone)
{
    // Six reverbs whose modulators are at different points of their
    // renormalisation period stand still together, in groups of every size
    // up to more than run interleaved; their twins stand still one by one.
    constexpr int kCount = 6;
    FdnReverb together[kCount], alone[kCount];
    for (int k = 0; k < kCount; ++k)
        for (auto* r : { &together[k], &alone[k] })
        {
            r->prepare (48000.0);
            r->set (2.0f + 0.5f * (float) k, 0.6f + 0.15f * (float) k, 9000.0f, 0.0f, 150.0f, 0.8f);
            r->idle (700 * k + 13);
        }
    // Every other stretch with a step alongside, called once a sample
    // whatever the group, none included.
    for (const int group : { 0, 1, 2, 3, 4, 5, 6 })
        for (const int stretch : { 5, 4096, 3001 })
        {
            FdnReverb* members[kCount];
            for (int k = 0; k < group; ++k)
                members[k] = &together[k];
            if (stretch == 4096)
                EXPECT_EQ (idleCountingAlongside (members, group, stretch), stretch);
            else
                FdnReverb::idleTogether (members, group, stretch);
            for (int k = 0; k < group; ++k)
                alone[k].idle (stretch);
        }

    const auto input = testing_support::noise (12000, 0.5f, 9);
    for (int k = 0; k < kCount; ++k)
    {
        SCOPED_TRACE (k);
        const auto a = render (together[k], input);
        const auto b = render (alone[k], input);
        EXPECT_EQ (a.left, b.left);
        EXPECT_EQ (a.right, b.right);
    }
}

TEST (FdnReverb, RunningTogetherIsRunningAlone)
{
    // Six reverbs of different settings (voicing, pre-delay, size), on two
    // inputs, run in groups of every size up to more than run together,
    // over blocks shorter than the input filters' lanes and longer than a
    // piece, the rest of each round alone; their twins always run one by
    // one. The last is never prepared and stays silent either way.
    constexpr int kCount = 6;
    FdnReverb together[kCount], alone[kCount];
    for (int k = 0; k < kCount - 1; ++k)
        for (auto* r : { &together[k], &alone[k] })
        {
            r->prepare (48000.0);
            r->soft = k % 2 == 1;
            r->set (1.5f + 0.5f * (float) k, 0.6f + 0.15f * (float) k, 9000.0f, 20.0f * (float) k, 120.0f + 10.0f * (float) k, 0.7f);
            r->idle (300 * k + 7);
        }

    // Each reverb on one of two inputs.
    const Signal inputs[2] = { testing_support::noise (6000, 0.5f, 13), testing_support::noise (6000, 0.5f, 14) };
    const auto& input = inputs[0];
    const auto inputOf = [&] (int which, size_t at) { return inputs[which % 2].data() + at; };
    Signal outLeft[2][kCount], outRight[2][kCount];
    for (auto& side : outLeft)
        for (auto& s : side)
            s.assign (input.size(), 1.0f);
    for (auto& side : outRight)
        for (auto& s : side)
            s.assign (input.size(), 1.0f);

    size_t at = 0;
    int round = 0;
    while (at < input.size())
    {
        const int group = 1 + round % kCount;
        const int block = std::min ((int) (input.size() - at), std::array { 1, 2, 3, 64, 130, 300 }[(size_t) (round / kCount) % 6]);
        FdnReverb* members[kCount];
        const float* from[kCount];
        float* lefts[kCount];
        float* rights[kCount];
        for (int k = 0; k < group; ++k)
        {
            // The unprepared one joins every group in turn.
            const int which = (k + round) % kCount;
            members[k] = &together[which];
            from[k] = inputOf (which, at);
            lefts[k] = outLeft[0][(size_t) which].data() + at;
            rights[k] = outRight[0][(size_t) which].data() + at;
        }
        FdnReverb::processTogether (members, group, from, lefts, rights, block);
        for (int k = 0; k < group; ++k)
        {
            const int which = (k + round) % kCount;
            alone[which].processBlock (inputOf (which, at), outLeft[1][(size_t) which].data() + at,
                                       outRight[1][(size_t) which].data() + at, block);
        }
        // Those outside the group this round run alone in both sets.
        for (int k = group; k < kCount; ++k)
        {
            const int which = (k + round) % kCount;
            for (int set = 0; set < 2; ++set)
                (set == 0 ? together : alone)[which].processBlock (inputOf (which, at), outLeft[set][(size_t) which].data() + at,
                                                                   outRight[set][(size_t) which].data() + at, block);
        }
        at += (size_t) block;
        ++round;
    }

    for (int k = 0; k < kCount; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (outLeft[0][(size_t) k], outLeft[1][(size_t) k]);
        EXPECT_EQ (outRight[0][(size_t) k], outRight[1][(size_t) k]);
    }
    EXPECT_GT (testing_support::rms (outLeft[0][0], 0, input.size()), 1.0e-3);
    EXPECT_EQ (testing_support::rms (outLeft[0][kCount - 1], 0, input.size()), 0.0);
}
