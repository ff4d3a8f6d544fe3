// The timeline editor's point edits, driven directly with the recorder's
// lanes read before and after.

#include "autodraw/PointMath.h"
#include "support/PointEditRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Pt = AutoRec::Pt;
using testing_support::PointEditRig;
using testing_support::positions;
using testing_support::values;

// Values climb by 0.05 from 0.1, so each point can be recognised by its value. Nine points reach
// 0.5, which leaves room for a value step without hitting the limit of 1.
std::vector<Pt> evenPoints (int count, double spacing = 1.0)
{
    std::vector<Pt> pts;
    for (int i = 0; i < count; ++i)
        pts.push_back ({ i * spacing, 0.1f + 0.05f * (float) i, 0.0f });
    return pts;
}

TEST (LaneEditorPointEdits, SoftSnapPullsOnlyWithinEightUnitsOnScreen)
{
    PointEditRig r;
    // The pull is measured on screen, so its reach in beats depends on the zoom. The plot is 768
    // units wide: a view of 16 beats has 48 units a beat, one of 64 beats has 12. Grid 2 pulls to
    // whole beats, grid 4 to quarters of a beat.
    struct Case
    {
        bool snap;
        int gridIndex;
        double viewEnd, beat, expected;
    };
    const Case cases[] = {
        { true, 2, 16.0, 4.1, 4.0 },    // 4.8 units away
        { true, 2, 16.0, 4.2, 4.2 },    // 9.6 units away
        { true, 2, 64.0, 4.4, 4.0 },    // zoomed out: 4.8 units again
        { true, 4, 16.0, 4.2, 4.25 },   // the 1/16 grid
        { true, 2, 16.0, -0.1, 0.0 },
        { true, 2, 16.0, -3.0, 0.0 },   // far from any grid beat, still not before the song
        { false, 2, 16.0, 4.1, 4.1 },
        { false, 2, 16.0, -1.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        // One rig serves all cases, so each case sets all three fields and none inherits from the
        // one before.
        r.editor.snap = c.snap;
        r.editor.gridIndex = c.gridIndex;
        r.editor.viewEnd = c.viewEnd;
        EXPECT_NEAR (r.editor.softSnap (c.beat), c.expected, 1e-12) << c.beat << " on a view to " << c.viewEnd;
    }
}

TEST (LaneEditorPointEdits, ValueUnderTheMouseSpansTheValueArea)
{
    PointEditRig r;
    r.put ("mix", evenPoints (2));
    const int row = r.row ("mix");
    const auto area = r.editor.valRect (row);
    // Screen heights grow downwards, so the top edge is the value 1 and the bottom edge 0. Past
    // either edge the value stays at the limit.
    EXPECT_FLOAT_EQ (r.editor.valOf (row, area.getY()), 1.0f);
    EXPECT_FLOAT_EQ (r.editor.valOf (row, area.getBottom()), 0.0f);
    EXPECT_NEAR (r.editor.valOf (row, area.getCentreY()), 0.5f, 1e-6);
    EXPECT_FLOAT_EQ (r.editor.valOf (row, area.getY() - 40.0f), 1.0f);
    EXPECT_FLOAT_EQ (r.editor.valOf (row, area.getBottom() + 40.0f), 0.0f);
    // The inverse of the painted height.
    EXPECT_NEAR (r.editor.valOf (row, r.editor.yOf (row, 0.3f)), 0.3f, 1e-5);
}

TEST (LaneEditorPointEdits, OneMovedPointStopsBeforeItsNeighboursAndNeverBeforeBeatZero)
{
    PointEditRig r;
    r.put ("mix", { { 4.0, 0.2f, 0.0f }, { 6.0, 0.5f, 0.0f }, { 8.0, 0.8f, 0.0f } });
    r.beginMove ("mix", { 0, 1, 0 });
    // The grabbed point is the one whose beat movedBeat reports below.
    r.editor.grabPoint = 1;

    // The point would go from 6 to 11, past its neighbour at 8, and stops 0.0001 beat before it. A
    // lone point neither overtakes nor overwrites its neighbours, unlike the blocks in the next
    // test.
    r.editor.applyMove (r.row ("mix"), 5.0, 0.0f);
    EXPECT_EQ (positions (r.points ("mix")), (std::vector<double> { 4.0, 8.0 - 1e-4, 8.0 }));
    EXPECT_DOUBLE_EQ (r.editor.movedBeat, 8.0 - 1e-4);

    // Computed from the snapshot each time: no accumulation over a drag.
    r.editor.applyMove (r.row ("mix"), -5.0, 0.0f);
    // From the starting beat 6 a move by -5 aims at 1 and stops just after the neighbour at 4. The
    // selection still names the same point.
    EXPECT_EQ (positions (r.points ("mix")), (std::vector<double> { 4.0, 4.0 + 1e-4, 8.0 }));
    EXPECT_EQ (r.editor.selected, (std::vector<uint8_t> { 0, 1, 0 }));

    // A neighbour closer to beat 0 than the gap a point keeps.
    r.put ("mix", { { 0.0, 0.2f, 0.0f }, { 0.00005, 0.5f, 0.0f }, { 2.0, 0.8f, 0.0f } });
    r.beginMove ("mix", { 1, 0, 0 });
    r.editor.applyMove (r.row ("mix"), 1.0, 0.0f);
    const auto pts = r.points ("mix");
    ASSERT_EQ (pts.size(), 3u);
    for (const auto& p : pts)
        EXPECT_GE (p.pos, 0.0);
    EXPECT_EQ (pts[0].pos, 0.0);
}

TEST (LaneEditorPointEdits, BlockMovesOverwriteWhatTheyLandOnAndStopAtBeatZero)
{
    struct Case
    {
        const char* what;
        std::vector<double> at;
        std::vector<uint8_t> flags;
        double dt;
        std::vector<double> expected;
        std::vector<uint8_t> expectedSelection;
    };
    // In the first case 2 and 3 land on 6 and 7, and the old point at 6 goes. In the second the
    // step shrinks from -3 to -1, so the block stops whole and keeps its spacing. In the third the
    // block covers 3.5 to 4.5 and takes out the point at 4.
    const Case cases[] = {
        { "+4 over the point at 6", { 2, 3, 6, 8 }, { 1, 1, 0, 0 }, 4.0, { 6, 7, 8 }, { 1, 1, 0 } },
        { "-3 from beat 1 stops at 0", { 1, 2, 5 }, { 1, 1, 0 }, -3.0, { 0, 1, 5 }, { 1, 1, 0 } },
        { "landing between points", { 0, 1, 2, 4, 6 }, { 0, 1, 1, 0, 0 }, 2.5, { 0, 3.5, 4.5, 6 }, { 0, 1, 1, 0 } },
    };
    for (const auto& c : cases)
    {
        PointEditRig r;
        std::vector<Pt> pts;
        for (auto b : c.at)
            pts.push_back ({ b, 0.5f, 0.0f });
        r.put ("mix", pts);
        r.beginMove ("mix", c.flags);
        r.editor.applyMove (r.row ("mix"), c.dt, 0.0f);
        EXPECT_EQ (positions (r.points ("mix")), c.expected) << c.what;
        // The flags follow the moved points to their new indices and shrink with the lane.
        EXPECT_EQ (r.editor.selected, c.expectedSelection) << c.what;
        // The editor has already noted the version its own write produced.
        EXPECT_EQ (r.editor.seenVersion, r.rig.rec.version.load()) << c.what;
    }
}

TEST (LaneEditorPointEdits, MovingScatteredPointsKeepsEveryPointBetweenThem)
{
    // Nine points a beat apart; each case moves a selection that is not one
    // stretch of neighbours.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> flags;
        double dt;
        float dv;
        std::vector<double> expected;
    };
    // Each stretch of selected neighbours clears only the span it lands on itself, not everything
    // from the first selected point to the last. In the second case 5 stays between 4.5 and 6.5.
    // In the third 3 and 4 land on 4 and 5 and replace the old 5, and 7 replaces 8.
    const Case cases[] = {
        { "two Shift-selected points four beats apart, a value step", { 0, 0, 1, 0, 0, 0, 1, 0, 0 }, 0.0, 0.1f,
          { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "a marquee that caught some points of a stretch", { 0, 0, 0, 1, 1, 0, 1, 0, 0 }, 0.5, 0.0f,
          { 0, 1, 2, 3.5, 4.5, 5, 6.5, 7, 8 } },
        { "a run still overwrites the point it lands on", { 0, 0, 0, 1, 1, 0, 0, 1, 0 }, 1.0, 0.0f,
          { 0, 1, 2, 4, 5, 6, 8 } },
    };
    for (const auto& c : cases)
    {
        PointEditRig r;
        const auto before = evenPoints (9);
        r.put ("mix", before);
        r.beginMove ("mix", c.flags);
        r.editor.applyMove (r.row ("mix"), c.dt, c.dv);

        const auto after = r.points ("mix");
        EXPECT_EQ (positions (after), c.expected) << c.what;
        // Only without a shift in time do the indices before and after name the same points, so
        // values are compared in that case alone.
        if (c.dt == 0.0)
        {
            for (size_t i = 0; i < before.size() && i < after.size(); ++i)
                EXPECT_FLOAT_EQ (after[i].value, before[i].value + (c.flags[i] != 0 ? c.dv : 0.0f)) << c.what << " point " << i;
        }
    }
}

TEST (LaneEditorPointEdits, ValuesLandOnTheControlsSteps)
{
    // A switch: a value move writes only 0 or 1.
    PointEditRig r;
    r.put ("dly_on", { { 0.0, 0.0f, 0.0f }, { 1.0, 0.2f, 0.0f }, { 2.0, 0.45f, 0.0f } });
    // Each round starts from what the round before left. The first one takes all points to 0, and
    // 0.7 at the end lifts them to 1.
    for (float dv : { -0.6f, -0.2f, 0.1f, 0.3f, 0.45f, 0.7f })
    {
        r.beginMove ("dly_on", { 1, 1, 1 });
        r.editor.applyMove (r.row ("dly_on"), 0.0, dv);
        for (const auto& p : r.points ("dly_on"))
            EXPECT_TRUE (p.value == 0.0f || p.value == 1.0f) << dv << " gave " << p.value;
    }

    // Five steps: multiples of 0.25, halves away from zero.
    juce::AudioParameterChoice fiveSteps ({ "n", 1 }, "n", { "a", "b", "c", "d", "e" }, 0);
    // The cast is needed because AudioParameterChoice overrides getNumSteps privately, while the
    // base class has it public.
    ASSERT_EQ (static_cast<juce::AudioProcessorParameter&> (fiveSteps).getNumSteps(), 5);
    // Five steps leave four intervals, so a value is multiplied by 4, rounded and divided again:
    // 0.125 gives 0.5, which rounds up to 1 and so 0.25, while 0.62 gives 2.48, then 2 and so 0.5.
    const std::pair<float, float> onFive[] = { { 0.1f, 0.0f }, { 0.125f, 0.25f }, { 0.3f, 0.25f }, { 0.4f, 0.5f },
                                                { 0.62f, 0.5f }, { 0.875f, 1.0f }, { 1.0f, 1.0f } };
    for (auto [in, out] : onFive)
        EXPECT_FLOAT_EQ (tarven::autodraw::pointmath::onSteps (&fiveSteps, in), out) << in;

    juce::AudioParameterFloat smooth ({ "f", 1 }, "f", 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ (tarven::autodraw::pointmath::onSteps (&smooth, 0.1234f), 0.1234f);

    // A choice of nine steps, through an added point.
    r.put ("dly_time", evenPoints (2));
    r.editor.snap = false;
    r.editor.addPoint (r.row ("dly_time"), 0.5, 0.3f);
    // Nine steps lie 0.125 apart: 0.3 * 8 = 2.4 rounds to 2, which is 0.25.
    EXPECT_FLOAT_EQ (r.points ("dly_time")[1].value, 0.25f);
}

TEST (LaneEditorPointEdits, PencilWritesOnItsStepAndFillsGaps)
{
    struct Case
    {
        bool snap;
        double step;
    };
    for (auto c : { Case { false, 0.0625 }, Case { true, 0.25 } })
    {
        PointEditRig r;
        r.put ("mix", {});
        r.editor.snap = c.snap;
        r.editor.gridIndex = 4;
        // A pencil beat of -1 starts a new stroke, so the first point is not joined to an earlier
        // one.
        r.editor.pencilBeat = -1.0;
        const int row = r.row ("mix");
        const float y = r.editor.yOf (row, 0.5f);
        // At 48 units a beat a step is 3 units wide without snap and 12 with it. Several mouse
        // positions share a step and must not add more than one point to it.
        for (float x = 196.0f; x <= 196.0f + 96.0f; x += 1.0f)  // two beats, one unit at a time
            r.editor.paintAt (row, x, y);

        const auto pts = r.points ("mix");
        // Both ends count: 2 / 0.0625 + 1 = 33 points without snap, 2 / 0.25 + 1 = 9 with it.
        ASSERT_EQ (pts.size(), (size_t) std::lround (2.0 / c.step) + 1) << c.step;
        for (size_t i = 0; i < pts.size(); ++i)
        {
            EXPECT_NEAR (pts[i].pos, (double) i * c.step, 1e-9);
            EXPECT_EQ (pts[i].shape, 0.0f);
        }
    }

    PointEditRig r;
    r.put ("mix", { { 1.02, 0.9f, 3.0f }, { 3.0, 0.9f, 0.0f } });
    r.editor.snap = false;
    const int row = r.row ("mix");
    const auto xAt = [&r] (double beat) { return (float) r.editor.xOf (beat); };
    // The expected values go through the same way to the screen and back as the painted ones, so
    // they carry the same rounding.
    const float v0 = r.editor.valOf (row, r.editor.yOf (row, 0.2f));
    const float v1 = r.editor.valOf (row, r.editor.yOf (row, 0.8f));

    r.editor.pencilBeat = -1.0;
    r.editor.paintAt (row, xAt (1.0), r.editor.yOf (row, 0.2f));
    // Half a step is 0.03125 beat, and the point at 1.02 lies 0.02 from the painted one.
    EXPECT_EQ (positions (r.points ("mix")), (std::vector<double> { 1.0, 3.0 })) << "the point within half a step goes";

    r.editor.paintAt (row, xAt (1.0625), r.editor.yOf (row, 0.2f));  // one step: no gap
    EXPECT_EQ (r.points ("mix").size(), 3u);

    r.editor.paintAt (row, xAt (1.25), r.editor.yOf (row, 0.8f));  // three steps: two gap points
    const auto pts = r.points ("mix");
    EXPECT_EQ (positions (pts), (std::vector<double> { 1.0, 1.0625, 1.125, 1.1875, 1.25, 3.0 }));
    // The gap points lie on the straight line between the last painted value and the new one, at
    // one and two thirds of the way.
    EXPECT_NEAR (pts[2].value, v0 + (v1 - v0) / 3.0f, 1e-6);
    EXPECT_NEAR (pts[3].value, v0 + 2.0f * (v1 - v0) / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ (pts[4].value, v1);

    // Back over its own path: the stroke rewrites what it meets, also in a gap.
    r.editor.paintAt (row, xAt (1.0625), r.editor.yOf (row, 0.8f));
    const auto back = r.points ("mix");
    EXPECT_EQ (positions (back), (std::vector<double> { 1.0, 1.0625, 1.125, 1.1875, 1.25, 3.0 }));
    EXPECT_FLOAT_EQ (back[1].value, v1);
    EXPECT_FLOAT_EQ (back[2].value, v1);
    EXPECT_EQ (r.editor.selected, std::vector<uint8_t> (6, 0));
}

TEST (LaneEditorPointEdits, EraserTakesABandSixteenUnitsWide)
{
    PointEditRig r (1256);  // a plot of 1024 units: 64 per beat, 8 units an eighth of a beat
    // The points at 3.875 and 4.125 lie exactly on the edges of the band and go; 3.86 and 4.14 lie
    // just outside and stay.
    r.put ("mix", { { 3.86, 0.1f, 0.0f }, { 3.875, 0.2f, 0.0f }, { 4.0, 0.3f, 0.0f }, { 4.125, 0.4f, 0.0f }, { 4.14, 0.5f, 0.0f } });
    const float x = (float) r.editor.xOf (4.0);
    // The edge cases hold only if 8 units come out as exactly an eighth of a beat, so the test
    // stops here when they do not.
    ASSERT_EQ (r.editor.beatOf (x + 8.0), 4.125);

    r.editor.eraseAt (r.row ("mix"), x);
    EXPECT_EQ (positions (r.points ("mix")), (std::vector<double> { 3.86, 4.14 }));

    const auto version = r.rig.rec.version.load();
    r.editor.eraseAt (r.row ("mix"), x);
    EXPECT_EQ (r.rig.rec.version.load(), version) << "an erase that removes nothing writes nothing";
}

TEST (LaneEditorPointEdits, AddPointReplacesANearPointAndContinuesHoldsAndSCurves)
{
    PointEditRig r;
    r.editor.snap = false;
    const auto base = std::vector<Pt> { { 2.0, 0.2f, 0.0f }, { 4.0, 0.4f, 0.0f } };

    // Half a millionth of a beat to either side counts as the same place: the point at 4 takes the
    // new value, and no second point appears beside it.
    for (double at : { 4.0000005, 3.9999995 })
    {
        r.put ("mix", base);
        r.editor.addPoint (r.row ("mix"), at, 0.9f);
        const auto pts = r.points ("mix");
        EXPECT_EQ (positions (pts), (std::vector<double> { 2.0, 4.0 })) << at;
        EXPECT_EQ (values (pts), (std::vector<float> { 0.2f, 0.9f })) << at;
        EXPECT_EQ (r.editor.selected, (std::vector<uint8_t> { 0, 1 })) << at;
    }

    // Pairs of the shape before the new point and the shape it should get. 5, 3 and 2.4 carry over
    // unchanged, while 0.4 and 1.0 leave the new point straight.
    const std::pair<float, float> inherited[] = { { 5.0f, 5.0f }, { 3.0f, 3.0f }, { 2.4f, 2.4f }, { 0.4f, 0.0f }, { 1.0f, 0.0f } };
    for (auto [before, expected] : inherited)
    {
        r.put ("mix", { { 2.0, 0.2f, before }, { 4.0, 0.4f, 0.0f } });
        r.editor.addPoint (r.row ("mix"), 3.0, 0.3f);
        const auto pts = r.points ("mix");
        ASSERT_EQ (pts.size(), 3u);
        EXPECT_EQ (pts[1].shape, expected) << before;
        EXPECT_EQ (r.editor.selected, (std::vector<uint8_t> { 0, 1, 0 }));
        // No lane was selected beforehand, so adding the point is what makes its lane the selected
        // one.
        EXPECT_EQ (r.editor.selLane, r.lane ("mix"));
    }

    // Snapped when close on screen; the first point has nothing to continue.
    r.editor.snap = true;
    r.put ("mix", base);
    // Beat 0.9 is 4.8 units from beat 1 and is pulled onto it, and the value 1.5 is limited to 1.
    r.editor.addPoint (r.row ("mix"), 0.9, 1.5f);
    EXPECT_EQ (r.points ("mix").front().pos, 1.0);
    EXPECT_EQ (r.points ("mix").front().value, 1.0f);
    EXPECT_EQ (r.points ("mix").front().shape, 0.0f);
}
} // namespace
