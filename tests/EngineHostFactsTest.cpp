// What the audio block takes from the host's play head and publishes for the
// window: tempo, bar length, transport and a position that keeps running
// while the host is stopped.

#include "support/EngineRig.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <limits>

using testing_support::EngineRig;

namespace
{
class HostFacts : public ::testing::Test
{
protected:
    HostFacts() { rig.proc.setPlayHead (&head); }

    void block() { rig.runSilence (441); }

    EngineRig rig { 44100.0, 441 };
    testing_support::FakePlayHead head;
};
} // namespace

TEST_F (HostFacts, TempoOutsideTheUsableRangeIsIgnored)
{
    head.bpm = 100.0;
    block();
    ASSERT_EQ (rig.proc.tempo.load(), 100.0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double ignored : { 20.0, 400.0, 0.0, -120.0, 1000.0, nan, inf, -inf })
    {
        head.bpm = ignored;
        block();
        EXPECT_EQ (rig.proc.tempo.load(), 100.0) << ignored << " bpm";
        EXPECT_EQ (rig.proc.shownTempo.load(), 100.0) << ignored << " bpm";
        EXPECT_GT (rig.proc.keyLagSamples(), 0) << "the link lag stays usable at " << ignored << " bpm";
    }

    for (const double taken : { 20.5, 399.0, 60.0 })
    {
        head.bpm = taken;
        block();
        EXPECT_EQ (rig.proc.tempo.load(), taken);
    }

    // No answer at all keeps everything.
    head.answers = false;
    head.bpm = 150.0;
    block();
    EXPECT_EQ (rig.proc.tempo.load(), 60.0);
}

TEST_F (HostFacts, TimeSignatureGivesTheBarLength)
{
    struct Case
    {
        int numerator, denominator;
        double beats;
    };
    const Case cases[] = { { 6, 8, 3.0 }, { 3, 4, 3.0 }, { 7, 8, 3.5 }, { 5, 4, 5.0 }, { 0, 4, 5.0 }, { 4, 0, 5.0 }, { 4, 4, 4.0 } };
    for (const auto& c : cases)
    {
        head.signature = juce::AudioPlayHead::TimeSignature { c.numerator, c.denominator };
        block();
        EXPECT_EQ (rig.proc.barBeats, c.beats) << c.numerator << "/" << c.denominator;
        EXPECT_EQ (rig.proc.shownBarBeats.load(), c.beats);
    }
}

TEST_F (HostFacts, PositionRunsOnAtTheTempoWhileStopped)
{
    head.bpm = 90.0;
    head.playing = true;
    head.ppq = 8.0;
    head.lastBarStart = 7.0;
    head.signature = juce::AudioPlayHead::TimeSignature { 3, 4 };
    head.timeInSamples = 123456;
    block();
    EXPECT_EQ (rig.proc.shownPpq.load(), 8.0);
    EXPECT_TRUE (rig.proc.shownPlaying.load());
    EXPECT_EQ (rig.proc.shownBarPhase.load(), 1.0);   // 7 modulo a bar of 3
    EXPECT_EQ (rig.proc.samplePos, 123456);

    // Stopped, the host's position is not taken: it advances by 441 samples at 90 bpm a block.
    head.playing = false;
    head.ppq = 100.0;
    const double perBlock = 441.0 * 90.0 / 60.0 / 44100.0;
    for (int b = 1; b <= 5; ++b)
    {
        block();
        EXPECT_NEAR (rig.proc.shownPpq.load(), 8.0 + b * perBlock, 1e-12);
        EXPECT_FALSE (rig.proc.shownPlaying.load());
    }

    // A position that is not a number counts as none.
    head.playing = true;
    head.ppq = std::numeric_limits<double>::quiet_NaN();
    block();
    EXPECT_NEAR (rig.proc.shownPpq.load(), 8.0 + 6 * perBlock, 1e-12);

    // Without a play head it keeps running too.
    rig.proc.setPlayHead (nullptr);
    block();
    EXPECT_NEAR (rig.proc.shownPpq.load(), 8.0 + 7 * perBlock, 1e-12);
    EXPECT_EQ (rig.proc.shownTempo.load(), 90.0);
}
