// The timeline editor's state: row geometry and hit tests, bar-and-beat
// texts, the grid table, the reload against the recorder's version (kept
// off during the drags that edit a private copy), the selection across an
// undo, the follow page turn, the song length, notices and closing.

#include "support/LaneEditorRig.h"
#include "support/StateChunks.h"

#include "core/Processor.h"
#include "editor/Editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using tarven::autodraw::LaneEditor;
using testing_support::LaneEditorRig;

namespace
{
class LaneEditorState : public ::testing::Test
{
protected:
    void SetUp() override { ::setenv ("TARVEN_LANG", "en", 1); }
    void TearDown() override { ::unsetenv ("TARVEN_LANG"); }

    LaneEditorRig r;
    LaneEditor& ed = r.editor;
};
} // namespace

TEST_F (LaneEditorState, RowsShareTheLaneAreaUntilTheyWouldBeLowerThan112Units)
{
    const struct
    {
        int lanes, height;
        float laneH, maxScroll;
        int row1Top;
    } cases[] = {
        { 1, 780, 572.0f, 0.0f, 738 },   // one lane fills the area
        { 5, 780, 114.4f, 0.0f, 280 },   // five share it
        { 6, 780, 112.0f, 100.0f, 278 }, // six would be 95.3: 112 each, and the list scrolls
        { 6, 300, 92.0f, 460.0f, 258 },  // an area lower than 112 gives each row all of it
        { 3, 207, 0.0f, 0.0f, 166 },     // too low for a lane area at all
    };
    for (const auto& c : cases)
    {
        LaneEditorRig fresh;
        fresh.editor.setSize (1000, c.height);
        fresh.fill (c.lanes);
        SCOPED_TRACE (testing::Message() << c.lanes << " lanes, height " << c.height);
        ASSERT_EQ ((int) fresh.editor.lanes.size(), c.lanes);
        EXPECT_NEAR (fresh.editor.laneH(), c.laneH, 1e-4);
        EXPECT_NEAR (fresh.editor.maxScroll(), c.maxScroll, 1e-3);
        EXPECT_EQ (fresh.editor.rowTop (1), c.row1Top);
    }
}

TEST_F (LaneEditorState, HitLaneFindsCardsButNotTheGapsTheScrollColumnOrALowEditor)
{
    r.fill (5); // rows 114.4 apart, cards 108 high
    const struct
    {
        int x, y, row; // row -1: no hit
    } cases[] = {
        { 100, 166, 0 }, { 100, 273, 0 }, { 100, 274, -1 }, { 100, 279, -1 }, { 100, 280, 1 },
        { 20, 200, 0 },  { 19, 200, -1 }, { 963, 200, 0 },  { 964, 200, -1 }, // the scrollbar column
        { 100, 165, -1 }, { 100, 731, 4 }, { 100, 732, -1 },
    };
    for (const auto& c : cases)
    {
        int row = -7;
        const bool hit = ed.hitLane ({ c.x, c.y }, row);
        EXPECT_EQ (hit ? row : -1, c.row) << "at " << c.x << ", " << c.y;
    }

    ed.setSize (1000, 207);
    for (int y = 0; y < 207; ++y)
    {
        int row = -1;
        ASSERT_FALSE (ed.hitLane ({ 300, y }, row)) << y;
    }
}

TEST_F (LaneEditorState, PointsAreHitWithinNineUnitsAndTheEarlierWinsATie)
{
    // View 0..16 over a 768-unit plot: 48 units per beat. One lane: value area 542 high from y 178.
    r.fill (1, { { 2.0, 0.5f, 0.0f }, { 2.25, 0.5f, 0.0f }, { 6.0, 0.1f, 0.0f } });
    const float y = ed.yOf (0, 0.5f);
    const double x0 = ed.xOf (2.0), x1 = ed.xOf (2.25);
    EXPECT_EQ (x1 - x0, 12.0);

    EXPECT_EQ (ed.hitPoint (0, { (float) x0, y - 8.9f }), 0);
    EXPECT_EQ (ed.hitPoint (0, { (float) x0, y - 9.0f }), -1);  // exactly 9 units away
    EXPECT_EQ (ed.hitPoint (0, { (float) (x0 + 6.0), y }), 0);  // halfway between two: the earlier
    EXPECT_EQ (ed.hitPoint (0, { (float) (x0 + 6.5), y }), 1);
    EXPECT_EQ (ed.hitPoint (0, { (float) ed.xOf (4.0), y }), -1);

    EXPECT_EQ (ed.segmentAt (0, -5.0), 0);
    EXPECT_EQ (ed.segmentAt (0, 2.1), 0);
    EXPECT_EQ (ed.segmentAt (0, 3.0), 1);
    EXPECT_EQ (ed.segmentAt (0, 100.0), 1);

    // The handle of passage 1 sits on the curve at its middle; passage 0 is flat and has none.
    juce::Point<float> c;
    ASSERT_TRUE (ed.handleAt (0, 1, c));
    EXPECT_FLOAT_EQ (c.x, (float) ed.xOf (4.125));
    EXPECT_EQ (ed.hitHandle (0, c.translated (0.0f, 7.9f)), 1);
    EXPECT_EQ (ed.hitHandle (0, c.translated (0.0f, 8.0f)), -1);
    EXPECT_FALSE (ed.handleAt (0, 0, c));

    LaneEditorRig one;
    one.fill (1, { { 4.0, 0.3f, 0.0f } });
    EXPECT_EQ (one.editor.segmentAt (0, 4.0), -1);
    EXPECT_EQ (one.editor.hitHandle (0, { 300.0f, 300.0f }), -1);
}

TEST_F (LaneEditorState, TheScrollThumbFollowsTheScrollAndAJumpCentresIt)
{
    r.fill (6);
    ASSERT_FLOAT_EQ (ed.maxScroll(), 100.0f);
    // Track 568, total 672: the thumb is 572 x 568 / 672 high.
    const float thumbH = 572.0f * 568.0f / 672.0f;
    ed.laneScroll = 50.0f;
    const auto thumb = ed.barThumb();
    EXPECT_FLOAT_EQ (thumb.getHeight(), thumbH);
    EXPECT_FLOAT_EQ (thumb.getY(), 168.0f + (568.0f - thumbH) * 0.5f);
    EXPECT_FLOAT_EQ (thumb.getX(), 967.0f);

    ed.laneScroll = 0.0f;
    ed.barJumpTo (thumb.getCentreY());
    EXPECT_NEAR (ed.laneScroll, 50.0f, 1e-3);
    ed.barJumpTo (10000.0f);
    EXPECT_FLOAT_EQ (ed.laneScroll, 100.0f);
    ed.barJumpTo (-50.0f);
    EXPECT_FLOAT_EQ (ed.laneScroll, 0.0f);
}

TEST (LaneEditorTexts, PositionsReadAsBarAndBeatRoundedToANearLabel)
{
    const struct
    {
        double beat;
        const char* text;
    } cases[] = {
        { 0.0, "1.1" },     { 5.5, "2.2+" },   { 16.0, "5.1" },    { 1.0, "1.2" },
        { 3.9995, "2.1" },  // within 0.001 of bar 2: reads as it, not as "1.4"
        { 7.9999, "3.1" },  // a point stopped just before bar 3
        { 4.0005, "2.1" },  { 3.998, "1.4+" }, { 4.5, "2.1+" },   { 14.9991, "4.4" },
        { 1.0e12, "250000000001.1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LaneEditor::posOf (c.beat), c.text) << c.beat;
}

TEST_F (LaneEditorState, TheGridTableIsReadWithItsIndexClamped)
{
    const struct
    {
        int index;
        double step;
        const char *en, *fr;
    } cases[] = {
        { -2, 4.0, "1 bar", "1 mesure" }, { 0, 4.0, "1 bar", "1 mesure" }, { 1, 2.0, "1/2", "1/2" }, { 2, 1.0, "1/4", "1/4" },
        { 3, 0.5, "1/8", "1/8" },         { 4, 0.25, "1/16", "1/16" },     { 9, 0.25, "1/16", "1/16" },
    };
    for (const auto& c : cases)
    {
        ed.gridIndex = c.index;
        EXPECT_EQ (ed.grid(), c.step);
        ::setenv ("TARVEN_LANG", "en", 1);
        EXPECT_EQ (ed.gridName(), c.en);
        ::setenv ("TARVEN_LANG", "fr", 1);
        EXPECT_EQ (ed.gridName(), c.fr);
    }
}

TEST_F (LaneEditorState, AReloadWaitsForTheDragsThatEditACopyOfThePoints)
{
    r.fill (1);
    const int other = r.smoothLane (1);
    const struct
    {
        int state;
        bool reloads;
    } cases[] = {
        { LaneEditor::idle, true },          { LaneEditor::movePoints, false }, { LaneEditor::marqueeSelect, true },
        { LaneEditor::panView, true },       { LaneEditor::rulerPress, true },  { LaneEditor::rulerPush, true },
        { LaneEditor::overviewDrag, true },  { LaneEditor::bendPassage, false }, { LaneEditor::pencilStroke, false },
        { LaneEditor::eraseStroke, false },  { LaneEditor::scrollLanes, true },
    };
    for (const auto& c : cases)
    {
        r.rig.rec.clear (other);
        ed.refresh (true);
        ASSERT_EQ (ed.lanes.size(), 1u);

        ed.dragState = c.state;
        r.rig.rec.setPoints (other, { { 1.0, 0.5f, 0.0f } }, false);
        ed.timerCallback();
        EXPECT_EQ (ed.lanes.size(), c.reloads ? 2u : 1u) << "drag state " << c.state;

        // Once the drag is over, the next tick picks the change up.
        ed.dragState = LaneEditor::idle;
        ed.timerCallback();
        EXPECT_EQ (ed.lanes.size(), 2u) << "drag state " << c.state;
    }

    // Nothing changed: nothing is reloaded, so a row edited in place stays.
    ed.lanes[0].name = "kept";
    ed.refresh (false);
    EXPECT_EQ (ed.lanes[0].name, "kept");
    ed.refresh (true);
    EXPECT_NE (ed.lanes[0].name, "kept");
}

TEST_F (LaneEditorState, AnUndoKeepsTheSelectionUnlessItChangesThePointCount)
{
    const int lane = r.smoothLane (0);
    auto& rec = r.rig.rec;
    rec.setPoints (lane, { { 0.0, 0.1f }, { 4.0, 0.5f }, { 8.0, 0.9f } }, false);
    rec.setPoints (lane, { { 0.0, 0.1f }, { 4.0, 0.5f }, { 8.0, 0.9f }, { 12.0, 0.3f } }, true);
    ed.refresh (true);
    ed.selectLane (lane, false);
    ASSERT_EQ (ed.selected.size(), 4u);
    ed.selected = { 1, 0, 1, 0 };

    ed.buttons()[10].action(); // Undo: back to three points
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 0, 0, 0 }));

    rec.setPoints (lane, { { 0.0, 0.2f }, { 4.0, 0.6f }, { 8.0, 1.0f } }, true);
    ed.refresh (false);
    ed.selected = { 1, 0, 1 };
    ed.buttons()[10].action(); // Undo: three points again
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 1, 0, 1 }));
    EXPECT_EQ (ed.lanes[0].pts[2].value, 0.9f);

    // A lane the recorder no longer lists leaves the selection empty.
    rec.clear (lane);
    ed.refresh (false);
    EXPECT_TRUE (ed.selected.empty());
    EXPECT_EQ (ed.selLane, lane);
}

TEST_F (LaneEditorState, FollowTurnsThePageByWholeBarsAndKeepsTheSpan)
{
    const struct
    {
        double start, end, head;
        bool playing, follow;
        int drag;
        double newStart, newEnd;
    } cases[] = {
        { 0, 16, 16.2, true, true, LaneEditor::idle, 16, 32 },
        { 16, 32, 3.9, true, true, LaneEditor::idle, 0, 16 },
        { 16, 32, 15.7, true, true, LaneEditor::idle, 16, 32 },  // less than half a beat before the start
        { 16, 32, 15.4, false, true, LaneEditor::idle, 12, 28 }, // stopped, but the head moved
        { 0, 16, 16.2, true, false, LaneEditor::idle, 0, 16 },   // not following
        { 0, 16, 16.2, true, true, LaneEditor::panView, 0, 16 }, // a drag in progress
        { 0, 8, 40.0, true, true, LaneEditor::idle, 40, 48 },
        { 4, 10, -3.0, true, true, LaneEditor::idle, 0, 6 },
    };
    for (const auto& c : cases)
    {
        LaneEditorRig fresh;
        auto& e = fresh.editor;
        e.viewStart = c.start;
        e.viewEnd = c.end;
        e.follow = c.follow;
        e.dragState = c.drag;
        fresh.rig.rec.playing = c.playing;
        fresh.rig.rec.ppq = c.head;
        fresh.rig.rec.blockMs = fresh.rig.clock.now();
        fresh.rig.rec.blockSec = 0.0;
        e.timerCallback();
        EXPECT_DOUBLE_EQ (e.viewStart, c.newStart) << "head " << c.head;
        EXPECT_DOUBLE_EQ (e.viewEnd, c.newEnd) << "head " << c.head;
    }
}

TEST_F (LaneEditorState, TheTimerDoesNothingWhileTheEditorIsNotShowing)
{
    r.fill (1);
    ed.showing = [] (const juce::Component&) { return false; };
    r.rig.rec.setPoints (r.smoothLane (1), { { 1.0, 0.5f } }, false);
    ed.timerCallback();
    EXPECT_EQ (ed.lanes.size(), 1u);
}

TEST_F (LaneEditorState, TheSongEndsOneBarAfterItsLastChangeInWholePassages)
{
    using P = std::vector<AutoRec::Pt>;
    const struct
    {
        P own, clip;
        double viewEnd, head;
        double end;
    } cases[] = {
        { {}, {}, 16, 0, 16 },
        { { { 0, 0.1f }, { 30, 0.5f }, { 45, 0.5f }, { 60, 0.5f } }, {}, 16, 0, 48 }, // the flat run to 60 does not count
        { { { 0, 0.1f }, { 32, 0.5f } }, {}, 16, 0, 48 },                             // 36 is raised to 48
        { { { 28, 0.1f } }, {}, 16, 0, 32 },                                          // one point: its beat
        { {}, {}, 16, 21, 32 },                                                       // the play head plus a bar
        { {}, {}, 40, 0, 48 },
        { { { 0, 0.1f } }, { { 0, 0.1f }, { 70, 0.9f } }, 16, 0, 80 },                // the clip's points count too
        { { { 0, 0.1f }, { 12, 0.2f } }, {}, 16, 0, 16 },                             // exactly 16 stays
    };
    for (const auto& c : cases)
    {
        LaneEditorRig fresh;
        auto& e = fresh.editor;
        if (! c.own.empty() || ! c.clip.empty())
            e.lanes.push_back ({ fresh.smoothLane (0), "x", c.own, c.clip, ! c.clip.empty(), false });
        e.viewEnd = c.viewEnd;
        fresh.rig.rec.ppq = c.head;
        EXPECT_DOUBLE_EQ (e.songEnd(), c.end);
    }
}

TEST_F (LaneEditorState, ANoticeShowsForThreeAndAHalfSecondsAndTheNextReplacesIt)
{
    ed.toast ("first");
    r.rig.clock.advance (2000.0);
    ed.toast ("second");
    EXPECT_EQ (ed.toastText, "second");
    r.rig.clock.advance (3000.0);
    EXPECT_LT (ed.clock(), ed.toastUntil); // its own 3.5 s, not what was left of the first
    r.rig.clock.advance (501.0);
    EXPECT_GT (ed.clock(), ed.toastUntil);
}

TEST_F (LaneEditorState, ClosingEndsAnyDragAndReloads)
{
    r.fill (1);
    ed.setVisible (true);
    ed.startTimer (33);
    const int other = r.smoothLane (1);
    for (const int state : { (int) LaneEditor::movePoints, (int) LaneEditor::pencilStroke, (int) LaneEditor::bendPassage })
    {
        r.rig.rec.clear (other);
        ed.refresh (true);
        ed.setVisible (true);
        ed.dragState = state;
        ed.moved = true;
        r.rig.rec.setPoints (other, { { 1.0, 0.5f } }, false);

        ed.buttons()[0].action(); // Back (Escape does the same)
        EXPECT_EQ (ed.dragState, (int) LaneEditor::idle);
        EXPECT_FALSE (ed.moved);
        EXPECT_EQ (ed.lanes.size(), 2u) << "the editor shows what the recorder holds";
        EXPECT_EQ (ed.seenVersion, r.rig.rec.version.load());
        EXPECT_FALSE (ed.isVisible());
        EXPECT_FALSE (ed.isTimerRunning());
    }
}

TEST_F (LaneEditorState, APointAtATrillionBeatsRestoresAtTheLongestSong)
{
    // A saved state whose lane holds a point no host reaches.
    const int lane = r.smoothLane (0);
    const auto id = r.rig.rec.lanes[(size_t) lane].param->getParameterID();
    const std::vector<AutoRec::Pt> normal { { 8.0, 0.25f, 0.0f }, { 9.0, 0.75f, 0.0f } };
    const std::vector<AutoRec::Pt> huge { { 8.0, 0.25f, 0.0f }, { 1.0e12, 0.75f, 0.0f } };
    r.rig.rec.setPoints (lane, normal, false);
    auto xml = testing_support::xmlOf (testing_support::stateOf (r.rig.proc));
    ASSERT_TRUE (xml.contains (testing_support::pointsText (normal)));
    xml = xml.replace (testing_support::pointsText (normal), testing_support::pointsText (huge));

    BrimletProcessor restored;
    const auto chunk = testing_support::binaryXml (xml);
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto pts = testing_support::lanePoints (*restored.autoRec, id);
    ASSERT_EQ (pts.size(), 2u);
    EXPECT_EQ (pts[1].pos, AutoRec::kLongestSong);
    EXPECT_EQ (pts[1].value, 0.75f);

    // The editor's own writes are held to the same length.
    r.rig.rec.setPoints (lane, huge, false);
    EXPECT_EQ (r.rig.points (id)[1].pos, AutoRec::kLongestSong);

    // Opened on it, fitted to it and painted (the bench measures how fast).
    LaneEditor opened (*restored.autoRec);
    opened.setSize (1000, 780);
    opened.refresh (true);
    opened.fitAll();
    EXPECT_DOUBLE_EQ (opened.viewEnd - opened.viewStart, LaneEditor::kWidestSpan);
    opened.viewStart = 0.0;
    opened.viewEnd = AutoRec::kLongestSong + 16.0; // as wide as any opener could make it
    EXPECT_EQ (opened.songEnd(), AutoRec::kLongestSong + 16.0);
    const auto image = opened.createComponentSnapshot (opened.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getWidth(), 1000);
}

TEST_F (LaneEditorState, TheListOpensTheEditorOverThePanelOnItsLane)
{
    testing_support::AutoRecRig rig;
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i)
    {
        shown.push_back (LaneEditorRig().smoothLane (i));
        rig.rec.setPoints (shown.back(), { { 0.0, 0.1f }, { 4.0, 0.9f } }, false);
    }
    std::unique_ptr<BrimletEditor> window (static_cast<BrimletEditor*> (rig.proc.createEditor()));
    auto& side = window->side;
    auto& listEditor = side.laneEditor;
    EXPECT_FALSE (listEditor.isVisible());
    ASSERT_EQ (listEditor.getParentComponent(), &window->panel);

    const struct
    {
        int lane;
        double from, to, start, end;
        float scroll;
    } cases[] = {
        { shown[1], 16.0, 32.0, 16.0, 32.0, 112.0f - 10.0f },
        { shown[6], -3.0, -1.0, 0.0, 4.0, 212.0f }, // the last row: as far as the list scrolls
        { -1, 8.0, 10.0, 8.0, 12.0, 0.0f },
    };
    for (const auto& c : cases)
    {
        listEditor.laneScroll = 50.0f;
        listEditor.selected = { 1, 1 };
        side.openEditor (c.lane, c.from, c.to);
        EXPECT_TRUE (listEditor.isVisible());
        EXPECT_TRUE (listEditor.isTimerRunning());
        EXPECT_EQ (listEditor.getBounds(), window->panel.getLocalBounds());
        EXPECT_EQ (listEditor.lanes.size(), 7u);
        EXPECT_EQ (listEditor.selLane, c.lane);
        EXPECT_EQ (std::count (listEditor.selected.begin(), listEditor.selected.end(), (uint8_t) 1), 0);
        EXPECT_DOUBLE_EQ (listEditor.viewStart, c.start);
        EXPECT_DOUBLE_EQ (listEditor.viewEnd, c.end);
        EXPECT_FLOAT_EQ (listEditor.laneScroll, c.scroll);
        listEditor.close();
    }
}
