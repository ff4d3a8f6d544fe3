// The timeline editor's toolbar: where its 21 buttons lie at two widths, what
// switches them on and enables them, presses on disabled buttons, and the
// view operations: zoom about the middle, scrolling, fit and the play-head jump.

#include "support/LaneEditorRig.h"

#include <gtest/gtest.h>

using tarven::autodraw::LaneEditor;
using testing_support::LaneEditorRig;

namespace
{
// The values index the list that buttons() returns, so their order must match the order in which
// the editor builds it. The tests also use undo as the last index of the upper row. Failure
// messages print the index plus one.
enum Button
{
    back, arrow, pencil, snapBtn, gridBtn, shape, simplifyBtn, addControl, del, redo, undo,
    followBtn, fit, zoomIn, zoomOut, passageForward, barForward, barBack, passageBack, playHead, start
};

class LaneEditorToolbar : public ::testing::Test
{
protected:
    // SetUp runs after the fixture's rig and editor are built, so the labels have to follow the
    // variable when they are asked for, not when the editor is constructed.
    void SetUp() override { ::setenv ("TARVEN_LANG", "en", 1); }
    void TearDown() override { ::unsetenv ("TARVEN_LANG"); }

    // Presses through the hit test at the button's centre, using a list fetched anew because
    // bounds and enabled states change with the editor. The assertion holds for a disabled button
    // too, since its press counts as handled. If it fails, it leaves this helper but not the
    // calling test.
    void press (Button b)
    {
        const auto list = ed.buttons();
        ASSERT_TRUE (ed.pressToolbar (list[(size_t) b].bounds.getCentre()));
    }

    void view (double s, double e)
    {
        ed.viewStart = s;
        ed.viewEnd = e;
    }

    // The rig must be declared before ed, which is bound to a member of it.
    LaneEditorRig r;
    LaneEditor& ed = r.editor;
};
} // namespace

TEST_F (LaneEditorToolbar, ButtonsAreCutFromTheirRowsAtWidth1000And600)
{
    const struct
    {
        // Left edge and width at each editor width, in Button order. The left group keeps its
        // place while redo, undo and the lower row hang from the right edge, so they lie 400 units
        // further left at 600. Simplify is cut to 50 there because the strip ends at 580, 20 short
        // of the edge.
        int x1000, w1000, x600, w600;
    } expected[] = {
        { 20, 92, 20, 92 },    { 126, 40, 126, 40 }, { 174, 40, 174, 40 }, { 228, 90, 228, 90 }, { 326, 88, 326, 88 },
        { 422, 100, 422, 100 }, { 530, 108, 530, 50 }, { 646, 108, 580, 0 }, { 762, 40, 580, 0 }, // out of strip at 600
        { 940, 40, 540, 40 },  { 894, 40, 494, 40 },                                             // over Shape and Simplify at 600
        { 940, 40, 540, 40 },  { 896, 40, 496, 40 }, { 852, 40, 452, 40 }, { 808, 40, 408, 40 }, { 756, 40, 356, 40 },
        { 718, 34, 318, 34 },  { 680, 34, 280, 34 }, { 636, 40, 236, 40 }, { 592, 40, 192, 40 }, { 536, 52, 136, 52 },
    };
    for (const int width : { 1000, 600 })
    {
        ed.setSize (width, 780);
        const auto list = ed.buttons();
        ASSERT_EQ (list.size(), 21u);
        for (size_t i = 0; i < list.size(); ++i)
        {
            const auto& b = list[i].bounds;
            SCOPED_TRACE (testing::Message() << "width " << width << ", button " << i + 1);
            EXPECT_EQ (b.getX(), width == 1000 ? expected[i].x1000 : expected[i].x600);
            EXPECT_EQ (b.getWidth(), width == 1000 ? expected[i].w1000 : expected[i].w600);
            EXPECT_EQ (b.getY(), i <= undo ? 16 : 64);
            EXPECT_EQ (b.getHeight(), i <= undo ? 40 : 34);
        }
    }
    ed.setSize (1000, 780);
    // Checked at 1000 alone: at 600 undo starts at 494, left of where the cut buttons end.
    EXPECT_LT (ed.buttons()[del].bounds.getRight(), ed.buttons()[undo].bounds.getX());
}

TEST_F (LaneEditorToolbar, SwitchedOnAndEnabledFollowTheEditorsState)
{
    auto list = ed.buttons();
    EXPECT_TRUE (list[arrow].on);
    EXPECT_FALSE (list[pencil].on);
    EXPECT_TRUE (list[snapBtn].on);
    EXPECT_FALSE (list[followBtn].on);
    EXPECT_EQ (list[gridBtn].label, "Grid 1/4");
    // With no lane selected, no edits and the view at beat 0, there is nothing to shape, delete,
    // undo or scroll back to.
    for (const auto b : { shape, simplifyBtn, del, redo, undo, passageBack, start })
        EXPECT_FALSE (list[b].enabled) << b + 1;
    for (const auto b : { back, arrow, pencil, snapBtn, gridBtn, addControl, followBtn, fit, zoomIn, zoomOut, passageForward,
                          barForward, barBack, playHead })
        EXPECT_TRUE (list[b].enabled) << b + 1;

    const int lane = r.smoothLane (0);
    // The last argument makes this an edit that undo can take back.
    r.rig.rec.setPoints (lane, { { 0.0, 0.1f }, { 4.0, 0.6f } }, true);
    ed.refresh (true);
    ed.selectLane (lane, false);
    // Any start above 0 enables the two buttons that move the view back.
    ed.viewStart = 2.0;
    list = ed.buttons();
    for (const auto b : { shape, simplifyBtn, undo, passageBack, start })
        EXPECT_TRUE (list[b].enabled) << b + 1;
    EXPECT_FALSE (list[del].enabled);
    EXPECT_FALSE (list[redo].enabled);

    // Passing true selects the lane's points as well, which is what Delete waits for; with false
    // the lane is chosen but its points are not.
    ed.selectLane (lane, true);
    EXPECT_TRUE (ed.buttons()[del].enabled);
    ed.selectLane (r.smoothLane (3), false); // a lane without a row
    EXPECT_FALSE (ed.buttons()[shape].enabled);

    press (undo);
    // After the undo the lane may have lost its row or kept an empty one; both are accepted.
    EXPECT_TRUE (ed.lanes.empty() || ed.lanes[0].pts.empty());
    EXPECT_TRUE (ed.buttons()[redo].enabled);
    press (redo);
    ASSERT_EQ (ed.lanes.size(), 1u);
    EXPECT_EQ (ed.lanes[0].pts.size(), 2u);

    press (pencil);
    EXPECT_EQ (ed.tool, 1);
    EXPECT_TRUE (ed.buttons()[pencil].on);
    press (snapBtn);
    EXPECT_FALSE (ed.snap);
    EXPECT_FALSE (ed.buttons()[snapBtn].on);

    ed.gridIndex = 0;
    ::setenv ("TARVEN_LANG", "fr", 1);
    list = ed.buttons();
    EXPECT_EQ (list[gridBtn].label, "Grille 1 mesure");
    EXPECT_EQ (list[back].label, "Retour");
    EXPECT_EQ (list[addControl].label, juce::String::fromUTF8 ("+ Réglage"));
    EXPECT_EQ (list[back].tip, juce::String::fromUTF8 ("Revenir au plugin (Échap)."));
}

TEST_F (LaneEditorToolbar, APressOnADisabledButtonIsSwallowed)
{
    view (0.0, 16.0);
    for (const auto b : { passageBack, start })
    {
        // press() itself asserts that the toolbar took the click, so the unchanged view shows that
        // the action did not run.
        press (b);
        EXPECT_EQ (ed.viewStart, 0.0);
        EXPECT_EQ (ed.viewEnd, 16.0);
    }
    // Between buttons, or below them, the press is not the toolbar's.
    EXPECT_FALSE (ed.pressToolbar ({ 119, 30 }));
    // The lower row ends at y 98, so this point lies under both rows.
    EXPECT_FALSE (ed.pressToolbar ({ 300, 200 }));

    // Sixteen beats back from 6 would be -10: the start stops at 0 and the end moves to 16 to keep
    // the span.
    view (6.0, 22.0);
    ed.follow = true;
    press (passageBack);
    EXPECT_EQ (ed.viewStart, 0.0);
    EXPECT_EQ (ed.viewEnd, 16.0);
    EXPECT_FALSE (ed.follow);

    view (40.0, 48.0);
    ed.follow = true;
    press (start);
    EXPECT_EQ (ed.viewStart, 0.0);
    EXPECT_EQ (ed.viewEnd, 8.0);
    EXPECT_FALSE (ed.follow);
}

TEST_F (LaneEditorToolbar, ZoomAndScrollMoveTheViewByTheirFigures)
{
    // Zooming in multiplies the span by 0.6 about its middle and zooming out divides by it: 0..16
    // has its middle at 8 and a new half span of 4.8, giving 3.2..12.8. A passage is 16 beats
    // whatever the span, so 20..28 goes back to 4..12; a bar is 4. Scrolling switches following
    // off, zooming leaves it on.
    const struct
    {
        Button button;
        double start, end, newStart, newEnd;
        bool followAfter; // follow was on before
    } cases[] = {
        { zoomIn, 0, 16, 3.2, 12.8, true },
        { zoomOut, 0, 16, 0, 16 * 1.6666666666666667, true }, // the centred start would fall below 0
        { zoomOut, 100, 116, 108 - 13.333333333333334, 108 + 13.333333333333334, true },
        { zoomIn, 10, 10.6, 10.05, 10.55, true },               // never shorter than half a beat
        { zoomOut, 0, 3000, 0, 4096, true },                    // never longer than 4096
        { passageForward, 6, 22, 22, 38, false },
        { barForward, 6, 22, 10, 26, false },
        { barBack, 6, 22, 2, 18, false },
        { barBack, 2, 18, 0, 16, false },                       // stops at 0 with the span kept
        { passageBack, 20, 28, 4, 12, false },
    };
    for (const auto& c : cases)
    {
        view (c.start, c.end);
        ed.follow = true;
        press (c.button);
        SCOPED_TRACE (testing::Message() << "button " << c.button + 1 << " from " << c.start << ".." << c.end);
        EXPECT_NEAR (ed.viewStart, c.newStart, 1e-9);
        EXPECT_NEAR (ed.viewEnd, c.newEnd, 1e-9);
        EXPECT_EQ (ed.follow, c.followAfter);
    }
}

TEST_F (LaneEditorToolbar, FitShowsWhatIsRecordedInWholeBars)
{
    using P = std::vector<AutoRec::Pt>;
    // The start is the earliest point rounded down to a bar; the end is the last change plus a
    // bar, rounded up. Across the two rows 17 gives 16, and 50 + 4 = 54 gives 56.
    const struct
    {
        std::vector<P> rows;
        double newStart, newEnd;
        bool changes;
    } cases[] = {
        { { { { 10, 0.5f } } }, 8, 16, true },
        { { { { 3, 0.2f }, { 9, 0.7f }, { 30, 0.7f } } }, 0, 16, true }, // the flat run from 9 to 30 is ignored
        { { { { 17, 0.2f }, { 21, 0.7f } }, { { 40, 0.1f }, { 50, 0.9f } } }, 16, 56, true },
        { { { { 0.5, 0.2f }, { 20000, 0.9f } } }, 0, 4096, true },       // no wider than zooming goes
        { { {} }, 2, 18, false },                                      // rows but no points
        { {}, 2, 18, false },                                          // no rows
    };
    for (const auto& c : cases)
    {
        LaneEditorRig fresh;
        auto& e = fresh.editor;
        // Rows go straight into the editor, not through the recorder, so nothing may refresh it
        // before the fit.
        for (size_t i = 0; i < c.rows.size(); ++i)
            e.lanes.push_back ({ fresh.smoothLane ((int) i), "x", c.rows[i], {}, false, false });
        e.viewStart = 2.0;
        e.viewEnd = 18.0;
        e.follow = true;
        e.buttons()[fit].action();
        EXPECT_DOUBLE_EQ (e.viewStart, c.newStart);
        EXPECT_DOUBLE_EQ (e.viewEnd, c.newEnd);
        // Following is switched off when the fit moves the view, and stays on when there was
        // nothing to fit.
        EXPECT_EQ (e.follow, ! c.changes);
    }

    // The host's clip counts like the own points.
    LaneEditorRig clip;
    clip.editor.lanes.push_back ({ clip.smoothLane (0), "x", {}, { { 33, 0.1f }, { 38, 0.9f } }, true, false });
    clip.editor.fitAll();
    EXPECT_DOUBLE_EQ (clip.editor.viewStart, 32.0);
    EXPECT_DOUBLE_EQ (clip.editor.viewEnd, 44.0);
}

// The view starts one bar before the bar that holds the head and keeps its span of 12: head 21
// lies in the bar at 20, so the start is 16. Near the beginning the start stops at 0, as with head
// 2.5.
TEST_F (LaneEditorToolbar, FollowAndPlayHeadJumpToTheBarBeforeTheHeads)
{
    r.rig.rec.playing = false;
    r.rig.rec.ppq = 21.0;
    view (0.0, 12.0);
    press (followBtn);
    EXPECT_TRUE (ed.follow);
    EXPECT_EQ (ed.viewStart, 16.0);
    EXPECT_EQ (ed.viewEnd, 28.0);

    r.rig.rec.ppq = 50.0;
    press (followBtn); // switching it off moves nothing
    EXPECT_FALSE (ed.follow);
    EXPECT_EQ (ed.viewStart, 16.0);

    // The jump works with following off and does not switch it on.
    press (playHead);
    EXPECT_FALSE (ed.follow);
    EXPECT_EQ (ed.viewStart, 44.0);
    EXPECT_EQ (ed.viewEnd, 56.0);

    r.rig.rec.ppq = 2.5;
    press (playHead);
    EXPECT_EQ (ed.viewStart, 0.0);
    EXPECT_EQ (ed.viewEnd, 12.0);
}
