// The recorder's lanes, the curve between points and the play-head estimate.

#include "support/AutoRecRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using Pt = AutoRec::Pt;
using testing_support::AutoRecRig;

// One reading of a curve: the points, whether the lane is stepped, the beat asked for and the
// value due there.
struct CurveCase
{
    const char* what;
    std::vector<Pt> pts;
    bool stepped;
    double x;
    float expected;
};

// A passage from 0 to 1 over beats 2..6 with the given shape code, read at t.
std::vector<Pt> rise (float code)
{
    // The code sits on the first point because a passage takes its shape from the point it starts
    // at; the last point's code is not used.
    return { { 2.0, 0.0f, code }, { 6.0, 1.0f, 0.0f } };
}
// The beat a fraction t of the way through rise(): 0.25 gives beat 3.
double at (double t) { return 2.0 + 4.0 * t; }
} // namespace

TEST (AutoRecCurve, ValueAtPtsOverEveryShape)
{
    // The expected values follow from powers. A bend of +1 gives 0.5^5 = 0.03125 halfway and +0.5
    // gives 0.5^3 = 0.125; a negative bend is the mirror image, 1 - 0.03125 = 0.96875. The first
    // half of an S-curve is 0.5 * (2t)^p, with p = 2 for code 3, 8 for 4 and 0.5 for 1.5, and the
    // second half mirrors it: 0.125 at a quarter, 0.875 at three quarters. Between points almost
    // on top of each other the earlier value is held.
    const CurveCase cases[] = {
        { "no points", {}, false, 3.0, 0.0f },
        { "before the first point", { { 1.0, 0.3f, 0.0f }, { 2.0, 0.9f, 0.0f } }, false, 0.5, 0.3f },
        { "on the first point", { { 1.0, 0.3f, 0.0f }, { 2.0, 0.9f, 0.0f } }, false, 1.0, 0.3f },
        { "after the last point", { { 1.0, 0.3f, 0.0f }, { 2.0, 0.9f, 0.0f } }, false, 7.0, 0.9f },
        { "a single point", { { 4.0, 0.6f, 0.0f } }, false, 1.0, 0.6f },
        { "straight, a quarter of the way", { { 0.0, 0.2f, 0.0f }, { 4.0, 0.6f, 0.0f } }, false, 1.0, 0.3f },
        { "straight code 0.00005", rise (0.00005f), false, at (0.3), 0.3f },
        { "bent +1: slow start", rise (1.0f), false, at (0.5), 0.03125f },
        { "bent +0.5", rise (0.5f), false, at (0.5), 0.125f },
        { "bent above 1 is +1", rise (1.4f), false, at (0.5), 0.03125f },
        { "bent -1: fast start", rise (-1.0f), false, at (0.5), 0.96875f },
        { "bent below -1 is -1", rise (-7.0f), false, at (0.5), 0.96875f },
        { "S-curve 3 at a quarter", rise (3.0f), false, at (0.25), 0.125f },
        { "S-curve 3 at three quarters", rise (3.0f), false, at (0.75), 0.875f },
        { "S-curve 3 at the middle", rise (3.0f), false, at (0.5), 0.5f },
        { "S-curve 4: steep middle", rise (4.0f), false, at (0.25), 0.5f * std::pow (0.5f, 8.0f) },
        { "S-curve 1.5: flat middle", rise (1.5f), false, at (0.25), 0.5f * std::sqrt (0.5f) },
        { "hold from 4.5", { { 0.0, 0.2f, 4.5f }, { 1.0, 0.8f, 0.0f } }, false, 0.99, 0.2f },
        { "hold 5", { { 0.0, 0.2f, 5.0f }, { 1.0, 0.8f, 0.0f } }, false, 0.5, 0.2f },
        { "stepped ignores the shape", { { 0.0, 0.2f, 0.0f }, { 1.0, 0.8f, 0.0f } }, true, 0.99, 0.2f },
        { "stepped on the next point", { { 0.0, 0.2f, 0.0f }, { 1.0, 0.8f, 0.0f }, { 2.0, 0.4f, 0.0f } }, true, 1.0, 0.8f },
        { "points closer than 1e-9", { { 0.0, 0.5f, 0.0f }, { 1.0, 0.1f, 0.0f }, { 1.0 + 1e-10, 0.9f, 0.0f }, { 2.0, 0.5f, 0.0f } },
          false, 1.0 + 0.5e-10, 0.1f },
        { "a bisection among many points", { { 0.0, 0.0f, 0.0f }, { 1.0, 0.1f, 0.0f }, { 2.0, 0.2f, 0.0f }, { 3.0, 0.3f, 0.0f },
                                              { 4.0, 0.4f, 0.0f }, { 5.0, 1.0f, 0.0f } }, false, 4.5, 0.7f },
        { "a shape that is not a number is straight", rise (NAN), false, at (0.5), 0.5f },
        { "a position that is not a number", { { 1.0, 0.3f, 0.0f }, { 2.0, 0.9f, 0.0f } }, false, NAN, 0.3f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (AutoRec::valueAtPts (c.pts, c.stepped, c.x), c.expected, 1e-6f) << c.what;
}

TEST (AutoRecLanes, OneLanePerParameterListeningToTheRecordedOnes)
{
    testing_support::TempHome home;
    // Built without the rig, which would supply a message loop, so the recorder must not have
    // started its timer.
    BrimletProcessor proc;  // no message manager
    auto& rec = *proc.autoRec;

    ASSERT_EQ (rec.lanes.size(), 41u);
    EXPECT_FALSE (rec.isTimerRunning());
    EXPECT_FALSE (rec.armed.load());
    EXPECT_TRUE (rec.read.load());

    const auto& params = proc.getParameters();
    int tracked = 0;
    for (int index = 0; index < params.size(); ++index)
    {
        const auto lane = rec.laneOf[(size_t) index];
        // Lanes follow the processor's parameter order one to one, recorded or not, so a
        // parameter's index is also its lane.
        ASSERT_EQ (lane, index);
        const auto& l = rec.lanes[(size_t) lane];
        EXPECT_EQ (l.param, params[index]);
        EXPECT_EQ (l.tracked, BrimletProcessor::recordsParam (l.param->getParameterID()));
        tracked += l.tracked ? 1 : 0;
    }
    // Four of the 41 lanes belong to parameters that are not recorded; they exist but have no
    // listener.
    EXPECT_EQ (tracked, 37);

    // A listener only on recorded lanes: a host change of "bypass" is not seen.
    rec.playing = true;
    // The change comes from another thread, as a host's may, and the join makes sure it has
    // finished before the check.
    std::thread host ([&proc] { proc.params->getParameter ("bypass")->setValueNotifyingHost (1.0f); });
    host.join();
    // Parameter values run from 0 to 1, so a negative one means that no host value was stored.
    EXPECT_LT (rec.hostValue[1].load(), 0.0f);
}

TEST (AutoRecLanes, TimerRunsWhenAMessageLoopExists)
{
    AutoRecRig rig;
    EXPECT_TRUE (rig.rec.isTimerRunning());
}

TEST (AutoRecPosition, EstimateBetweenBlocks)
{
    AutoRecRig rig;
    auto& rec = rig.rec;

    // 120 bpm, 10 ms blocks: the transport starts at 7.98 and the next block begins at 8.
    rig.blockAt (7.98);
    rig.blockAt (8.0);
    // A 10 ms block at 120 bpm is 0.02 beats, and the estimate starts that much behind the newest
    // block's 8.0.
    EXPECT_NEAR (rec.posNow(), 7.98, 1e-9);
    rig.clock.advance (50.0);
    // 50 ms at 120 bpm is 0.1 beats on top of 7.98.
    EXPECT_NEAR (rec.posNow(), 8.08, 1e-9);
    rig.clock.advance (450.0);
    // 500 ms have passed by now, but only 200 count: 7.98 + 0.4 = 8.38. The estimate thus stops if
    // blocks stop coming.
    EXPECT_NEAR (rec.posNow(), 8.38, 1e-9) << "elapsed time counts for at most 200 ms";

    // Right after a start or a jump the estimate never falls before it.
    rig.blockAt (20.0);
    EXPECT_DOUBLE_EQ (rec.jumpFloor.load(), 20.0);
    // Without the floor the estimate would lag behind the new position here, as it did at 633's
    // 7.98, and show a place the song has not played.
    EXPECT_DOUBLE_EQ (rec.posNow(), 20.0);

    rig.blockAt (8.0, false);
    rig.clock.advance (300.0);
    // While stopped, neither the elapsed 300 ms nor the lag of a block counts.
    EXPECT_DOUBLE_EQ (rec.posNow(), 8.0) << "stopped";
}

TEST (AutoRecPosition, StartsAndJumps)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    const double floorBefore = rec.jumpFloor.load();

    rig.blockAt (4.0, false);
    EXPECT_DOUBLE_EQ (rec.jumpFloor.load(), floorBefore) << "stopped blocks mark nothing";

    rig.blockAt (10.0);
    EXPECT_DOUBLE_EQ (rec.jumpFloor.load(), 10.0) << "a start marks the floor";
    EXPECT_DOUBLE_EQ (rec.startMs.load(), rig.clock.now());
    const double started = rig.clock.now();

    struct Step
    {
        const char* what;
        double to;
        bool jump;
    };
    // A forward move is a jump when it exceeds twice the last step plus 0.01 beats. A jump still
    // becomes the last step: the 0.1 of the second row raises the limit to 0.21, which lets the
    // 0.15 of the third one pass. Moving back is a jump unless it is tiny.
    const Step steps[] = {
        { "a block's step", 10.02, false },                     // limit 2 * 0.01 + 0.01
        { "five blocks at once", 10.12, true },                 // limit 2 * 0.02 + 0.01
        { "a step within twice the last one", 10.27, false },   // 0.15 < 0.21
        { "three beats after a step of 0.15", 13.27, true },
        { "backwards", 13.0, true },
        { "a tiny step back is no jump", 13.0 - 1e-7, false },
    };
    for (const auto& s : steps)
    {
        // Read before each block, so a step that is no jump is shown to leave the floor alone.
        const double floor = rec.jumpFloor.load();
        rig.blockAt (s.to);
        EXPECT_DOUBLE_EQ (rec.jumpFloor.load(), s.jump ? s.to : floor) << s.what;
    }
    EXPECT_DOUBLE_EQ (rec.startMs.load(), started) << "only a start moves startMs";
    // The 3.0 comes from the jump to 13.27; the two backward moves after it did not replace it.
    EXPECT_NEAR (rec.lastStep.load(), 3.0, 1e-9) << "the last forward step under 4 beats";

    rig.head.answers = false;
    rig.block();
    // A play head without a position puts the transport back to its defaults instead of keeping
    // the last block's.
    EXPECT_FALSE (rec.playing.load());
    EXPECT_DOUBLE_EQ (rec.ppq.load(), 0.0);
    EXPECT_DOUBLE_EQ (rec.bpm.load(), 120.0);

    rig.head.answers = true;
    // A tempo other than the default 120, and recording on, so that the reset by the null play
    // head below can be seen.
    rig.head.bpm = 90.0;
    rig.head.recording = true;
    rig.blockAt (2.0);
    EXPECT_DOUBLE_EQ (rec.bpm.load(), 90.0);
    EXPECT_TRUE (rec.hostRecording.load());
    rig.rec.beginBlock (nullptr);
    EXPECT_FALSE (rec.playing.load());
    EXPECT_FALSE (rec.hostRecording.load());
    EXPECT_DOUBLE_EQ (rec.bpm.load(), 120.0);
}
