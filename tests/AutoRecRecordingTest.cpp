// Recording the user's moves while the song plays.

#include "support/AutoRecRig.h"

#include <gtest/gtest.h>

namespace
{
using Pt = AutoRec::Pt;
using testing_support::AutoRecRig;

// Each test starts armed but stopped at beat 0. rec refers into rig and must stay declared after
// it, because members are initialised in order of declaration.
class AutoRecRecording : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.rec.armed = true;
        rig.blockAt (0.0, false);
    }

    AutoRecRig rig;
    AutoRec& rec = rig.rec;
};
} // namespace

TEST_F (AutoRecRecording, AKnobHeldStillLeavesTwoPoints)
{
    rig.playFor (500.0);
    auto& knob = rig.param ("rev_time");
    knob.beginChangeGesture();
    rig.userSet ("rev_time", 0.7f);
    EXPECT_TRUE (rec.touched[(size_t) rig.lane ("rev_time")].load());
    const auto start = rec.posNow();

    // The value does not change during these two seconds, so the ticks must move the pass's end
    // point along instead of adding a point each time, or some sixty would pile up.
    rig.playFor (2000.0);  // some sixty timer ticks

    auto pts = rig.points ("rev_time");
    ASSERT_EQ (pts.size(), 2u);
    EXPECT_NEAR (pts[0].pos, start, 1e-9);
    EXPECT_NEAR (pts[1].pos, rec.posNow(), 0.05);
    EXPECT_GT (pts[1].pos - pts[0].pos, 3.5);  // two seconds at 120 bpm
    for (const auto& p : pts)
        EXPECT_FLOAT_EQ (p.value, 0.7f);
    EXPECT_TRUE (rec.hasData.load());

    // Disarmed while still held: the next tick ends the pass and nothing more is written.
    rec.armed = false;
    rig.tick();
    EXPECT_FALSE (rec.touched[(size_t) rig.lane ("rev_time")].load());
    // An unchanged version shows that neither further playing nor the late end of the gesture
    // writes to the curves.
    const auto version = rec.version.load();
    rig.playFor (300.0);
    knob.endChangeGesture();
    EXPECT_EQ (rig.points ("rev_time").size(), 2u);
    EXPECT_EQ (rec.version.load(), version);
}

TEST_F (AutoRecRecording, AStalledPlayHeadAddsNoPoints)
{
    // The transport reads as playing but no block arrives: the estimate stops moving.
    rig.playFor (300.0);
    rig.clock.advance (400.0);
    const auto stalled = rec.posNow();

    auto& knob = rig.param ("rev_time");
    knob.beginChangeGesture();
    // 200 ticks of 33 ms last 6.6 seconds, yet the moves all land on one position, where the
    // latest value replaces the one before. The last move, i = 199, leaves 0.9; the loop below
    // ends at i = 49 with 0.
    for (int i = 0; i < 200; ++i)
    {
        rig.userSet ("rev_time", (float) (i % 10) / 10.0f);
        rig.tick (33.0);
    }
    knob.endChangeGesture();

    // Moves outside a gesture, as from a host's generic editor.
    for (int i = 0; i < 50; ++i)
    {
        rig.userSet ("rev_mix", (float) (i % 7) / 7.0f);
        rig.tick (33.0);
    }

    for (const char* id : { "rev_time", "rev_mix" })
    {
        const auto pts = rig.points (id);
        ASSERT_EQ (pts.size(), 1u) << id;
        EXPECT_DOUBLE_EQ (pts[0].pos, stalled) << id;
        EXPECT_FLOAT_EQ (pts[0].value, rig.value (id)) << id;
    }
}

TEST_F (AutoRecRecording, ALoopBackStartsANewPass)
{
    const int lane = rig.lane ("rev_time");
    std::vector<Pt> old;
    for (double beat : { 0.0, 2.5, 4.0, 8.0, 9.0, 12.0, 16.0 })
        old.push_back ({ beat, 0.1f, 0.0f });
    rec.setPoints (lane, old, false);

    rig.blockAt (7.0);
    rig.playFor (500.0);  // to beat 8
    auto& knob = rig.param ("rev_time");
    knob.beginChangeGesture();
    rig.userSet ("rev_time", 0.9f);
    rig.playFor (1000.0);  // to beat 10: erases 9.0

    // The knob stays held and is not moved again, so the second pass has to begin with the held
    // 0.9 at beat 2. The jump from 10 back to 2 must not count as ground played over, or the old
    // point at 4 would be lost.
    rig.head.ppq = 2.0;    // the host loops back
    rig.playFor (500.0);   // to beat 3: erases 2.5
    knob.endChangeGesture();

    const auto pts = rig.points ("rev_time");
    // Returns the value of the first point within a tenth of a beat, or -1, which no point here
    // can have, when there is none.
    auto valueNear = [&pts] (double beat) {
        for (const auto& p : pts)
            if (std::abs (p.pos - beat) < 0.1)
                return p.value;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ (valueNear (0.0), 0.1f);
    EXPECT_FLOAT_EQ (valueNear (2.0), 0.9f) << "the second pass starts where the loop lands";
    EXPECT_FLOAT_EQ (valueNear (2.5), -1.0f) << "no old point left under the second pass";
    EXPECT_FLOAT_EQ (valueNear (4.0), 0.1f) << "the rest of the song is left alone";
    EXPECT_FLOAT_EQ (valueNear (8.0), 0.9f) << "the first pass's start";
    EXPECT_FLOAT_EQ (valueNear (9.0), -1.0f) << "erased by the first pass";
    EXPECT_FLOAT_EQ (valueNear (12.0), 0.1f);
    // Both beats lie inside a pass, 2 to 3 and 8 to 10, so the held value must be read there even
    // without a point nearby.
    EXPECT_FLOAT_EQ (AutoRec::valueAtPts (pts, false, 2.7), 0.9f);
    EXPECT_FLOAT_EQ (AutoRec::valueAtPts (pts, false, 9.5), 0.9f);
    for (size_t i = 1; i < pts.size(); ++i)
        EXPECT_LE (pts[i - 1].pos, pts[i].pos);
}

TEST_F (AutoRecRecording, AMoveOutsideAGestureHoldsTheLaneForItsTouchWindow)
{
    rig.playFor (200.0);
    rig.userSet ("space_mod", 0.3f);
    const auto lane = (size_t) rig.lane ("space_mod");
    EXPECT_TRUE (rec.touched[lane].load());

    // The two checks, 300 and 400 ms after the move, bracket the 350 ms window.
    rig.playFor (300.0);
    EXPECT_TRUE (rec.touched[lane].load());
    rig.playFor (100.0);
    EXPECT_FALSE (rec.touched[lane].load()) << "350 ms after the move";
    const auto pts = rig.points ("space_mod");
    ASSERT_EQ (pts.size(), 2u);
    EXPECT_NEAR (pts[1].pos - pts[0].pos, 0.68, 0.08);  // 350 ms at 120 bpm, to the last tick
}

TEST_F (AutoRecRecording, NothingIsRecordedUnlessArmedAndPlaying)
{
    // Armed but stopped first, then playing but disarmed: one missing condition is enough to leave
    // the curve empty.
    rig.userSet ("rev_time", 0.4f);  // stopped
    rec.armed = false;
    rig.playFor (100.0);
    auto& knob = rig.param ("rev_time");
    knob.beginChangeGesture();
    rig.userSet ("rev_time", 0.5f);
    rig.playFor (100.0);
    knob.endChangeGesture();

    EXPECT_TRUE (rig.points ("rev_time").empty());
    EXPECT_FALSE (rec.hasData.load());
    EXPECT_FALSE (rec.touched[(size_t) rig.lane ("rev_time")].load());
}

TEST_F (AutoRecRecording, WritingTakesTheLaneBackFromItsHostClip)
{
    rig.playFor (100.0);
    rig.hostSet ("rev_time", 0.2f);
    rig.hostSet ("rev_time", 0.3f);
    rig.playFor (100.0);
    ASSERT_TRUE (rig.hostDriven ("rev_time"));

    // No block or tick comes before the checks: the user's move itself has to drop the clip and
    // write its first point on the spot.
    rig.userSet ("rev_time", 0.6f);
    EXPECT_FALSE (rig.hostDriven ("rev_time"));
    EXPECT_TRUE (rig.clipPoints ("rev_time").empty());
    EXPECT_FALSE (rec.flActive[(size_t) rig.lane ("rev_time")].load());
    EXPECT_EQ (rig.points ("rev_time").size(), 1u);
}
