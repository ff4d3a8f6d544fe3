// Playing recorded curves back into their parameters on the audio thread.

#include "support/AllocationCounter.h"
#include "support/AutoRecRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Pt = AutoRec::Pt;
using testing_support::AutoRecRig;

// Rises evenly from 0 to 1 over 16 beats, so the value expected at a beat is the beat divided by
// 16.
const std::vector<Pt> kRamp = { { 0.0, 0.0f, 0.0f }, { 16.0, 1.0f, 0.0f } };

/** Sees every value set on one parameter and whether the lane lock was free then. */
class LockProbe : public juce::AudioProcessorParameter::Listener
{
public:
    explicit LockProbe (AutoRec& r) : rec (r) {}

    void parameterValueChanged (int, float) override
    {
        ++calls;
        // A SpinLock is not re-entrant, so tryEnter fails even when this very thread holds the
        // lock. That lets a single-threaded test notice a lock held by the code that is setting
        // the parameter.
        if (rec.lock.tryEnter())
            rec.lock.exit();
        else
            ++callsUnderLock;
    }
    void parameterGestureChanged (int, bool) override {}

    AutoRec& rec;
    int calls = 0;
    int callsUnderLock = 0;
};
} // namespace

TEST (AutoRecPlayback, WritesTheCurveIntoItsParameter)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    rec.setPoints (rig.lane ("rev_mix"), kRamp, false);
    rec.setPoints (rig.lane ("dly_time"), { { 0.0, 0.0f, 0.0f }, { 8.0, 1.0f, 0.0f } }, false);
    ASSERT_TRUE (rec.hasData.load());

    // At beats 2, 4 and 12 the ramp gives 0.125, 0.25 and 0.75, while the choice jumps from 0 to 1
    // at its second point on beat 8.
    for (double beat : { 2.0, 4.0, 12.0 })
    {
        rig.blockAt (beat);
        EXPECT_NEAR (rig.value ("rev_mix"), beat / 16.0, 1e-6) << beat;
        EXPECT_NEAR (rec.playedValue[(size_t) rig.lane ("rev_mix")].load(), beat / 16.0, 1e-6);
        // A choice holds each recorded value until the next point.
        EXPECT_FLOAT_EQ (rig.value ("dly_time"), beat < 8.0 ? 0.0f : 1.0f) << beat;
    }

    // 0.9 is far from the 0.25 that the curve has at beat 4, so a stray write would show.
    rig.userSet ("rev_mix", 0.9f);
    rig.blockAt (4.0, false);
    EXPECT_FLOAT_EQ (rig.value ("rev_mix"), 0.9f) << "stopped";

    rec.read = false;
    rig.blockAt (4.0);
    EXPECT_FLOAT_EQ (rig.value ("rev_mix"), 0.9f) << "playback off";
}

TEST (AutoRecPlayback, LeavesALaneThatSomeoneElseHolds)
{
    struct Case
    {
        const char* what;
        std::function<void (AutoRecRig&)> setup;
        bool holdLock;
        bool plays;
    };

    const auto hostChange = [] (AutoRecRig& rig) {
        rig.hostSet ("rev_mix", 0.8f);
        rig.hostSet ("rev_mix", 0.9f);  // the first host value is no change, this one is
    };

    // The block adds 10 ms itself, so advances of 389 and 390 ms put the change 399 and 400 ms
    // before playback, on either side of the limit; at exactly 400 the curve plays again.
    const Case cases[] = {
        { "a free lane", [] (AutoRecRig&) {}, false, true },
        { "the user touches it", [] (AutoRecRig& rig) { rig.rec.touched[(size_t) rig.lane ("rev_mix")] = true; }, false, false },
        { "the host changed it 399 ms before the block", [&] (AutoRecRig& rig) { hostChange (rig); rig.clock.advance (389.0); }, false, false },
        { "the host changed it 400 ms before the block", [&] (AutoRecRig& rig) { hostChange (rig); rig.clock.advance (390.0); }, false, true },
        { "its host clip drives it", [&] (AutoRecRig& rig) { hostChange (rig); rig.block(); rig.tick(); ASSERT_TRUE (rig.hostDriven ("rev_mix")); }, false, false },
        { "the lane lock is held", [] (AutoRecRig&) {}, true, false },
    };

    for (const auto& c : cases)
    {
        AutoRecRig rig;
        rig.rec.setPoints (rig.lane ("rev_mix"), { { 0.0, 0.25f, 0.0f }, { 16.0, 0.25f, 0.0f } }, false);
        rig.rec.read = false;  // the setup's blocks play nothing
        rig.blockAt (1.0, false);
        rig.blockAt (2.0);
        c.setup (rig);
        rig.rec.read = true;

        const auto before = rig.value ("rev_mix");
        // Were the parameter at 0.25 already, a played lane and one left alone would look the
        // same.
        ASSERT_NE (before, 0.25f) << c.what;
        if (c.holdLock)
        {
            // The thread that holds the lock also runs the block, so playback must give up at
            // once; waiting for the lock would hang the test.
            const juce::SpinLock::ScopedLockType held (rig.rec.lock);
            rig.block();
        }
        else
        {
            rig.block();
        }
        EXPECT_FLOAT_EQ (rig.value ("rev_mix"), c.plays ? 0.25f : before) << c.what;

        if (c.holdLock)
        {
            rig.block();
            EXPECT_FLOAT_EQ (rig.value ("rev_mix"), 0.25f) << "the next block tries again";
        }
    }
}

TEST (AutoRecPlayback, SetsParametersWithTheLaneLockFree)
{
    // Setting a parameter takes its listener lock; the message thread may hold
    // that one while it waits for the lane lock in a user's move.
    AutoRecRig rig;
    LockProbe probe (rig.rec);
    rig.param ("rev_mix").addListener (&probe);
    rig.rec.setPoints (rig.lane ("rev_mix"), kRamp, false);

    rig.blockAt (4.0);
    rig.blockAt (8.0);

    rig.param ("rev_mix").removeListener (&probe);
    // One call for each block, at 0.25 and 0.5, shows that the probe really ran, so zero calls
    // under the lock is not an empty result.
    EXPECT_EQ (probe.calls, 2);
    EXPECT_EQ (probe.callsUnderLock, 0);
}

TEST (AutoRecPlayback, AudioThreadAllocatesNothing)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    for (size_t i = 0; i < rec.lanes.size(); ++i)
        if (rec.lanes[i].tracked)
            rec.setPoints ((int) i, { { 0.0, 0.1f, 0.0f }, { 4.0, 0.9f, 3.0f }, { 8.0, 0.2f, -0.5f }, { 12.0, 0.7f, 5.0f } }, false);
    // Emptied so that this lane has no curve of its own and the host values queued below meet a
    // free lane.
    rec.setPoints (rig.lane ("rev_time"), {}, false);

    rig.blockAt (0.0);
    for (float v : { 0.3f, 0.4f, 0.5f })
        rig.hostSet ("rev_time", v);  // queued for the next block
    rig.hostSet ("space_mod", 0.2f);

    // Counting starts after the setup, whose own allocations do not matter, and no tick runs while
    // it lasts, since the claim covers the audio thread's work alone.
    const testing_support::AllocationCounter counter;
    for (int i = 0; i < 200; ++i)
        rig.block();  // every block moves the curves, so every block writes
    // The remaining calls cover the blocks that have less to do: a stopped transport, a lane lock
    // already held and a null passed to beginBlock.
    rig.head.playing = false;
    rig.block();
    {
        const juce::SpinLock::ScopedLockType held (rec.lock);
        rig.blockAt (3.0);
    }
    rec.beginBlock (nullptr);
    rec.playBack();
    EXPECT_EQ (counter.count(), 0);
}
