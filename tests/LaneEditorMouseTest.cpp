// The timeline editor driven by synthetic mouse, wheel and key events: what a
// press starts where, the move threshold and its modifiers, bends, strokes,
// the release, double-clicks, the wheel and the key table, with the undo
// steps each gesture costs.

#include "support/LaneEditorRig.h"
#include "support/MenuCapture.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using tarven::autodraw::LaneEditor;
using testing_support::LaneEditorRig;
using testing_support::MenuCapture;
using testing_support::SyntheticMouse;
using Pt = AutoRec::Pt;
using Mods = juce::ModifierKeys;

namespace
{
// Kept as a plain int so that tests can OR it with modifier flags before building a ModifierKeys.
constexpr int leftButton = Mods::leftButtonModifier;

// Gestures go in through the synthetic mouse or the helpers below, and the results are read from
// two places: the editor's own copy of the lanes and the recorder's undo and redo stacks. The two
// can differ until the editor refreshes, so a test that writes to the recorder directly has to
// call refresh before it looks at the editor.
class LaneEditorMouse : public ::testing::Test
{
protected:
    // The language is pinned because several tests compare menu, tooltip and toast texts in
    // English. The two clipboards are reached through static functions and outlive an editor, so
    // they are emptied to keep one test's copy out of the next.
    void SetUp() override
    {
        ::setenv ("TARVEN_LANG", "en", 1);
        LaneEditor::copied() = {};
        LaneEditor::clip().clear();
        ed.setVisible (true);
    }
    void TearDown() override
    {
        ::unsetenv ("TARVEN_LANG");
        LaneEditor::copied() = {};
        LaneEditor::clip().clear();
    }

    /** Gives the first `lists.size()` continuous lanes these points; row i shows lists[i]. */
    void lanesWith (const std::vector<std::vector<Pt>>& lists)
    {
        // The last argument is false so that the setup leaves no undo step behind; tests can then
        // count the steps of the gesture alone, and the undo button starts out disabled.
        for (size_t i = 0; i < lists.size(); ++i)
            rec.setPoints (r.smoothLane ((int) i), lists[i], false);
        // The recorder now holds the new points, but the editor draws and hit-tests its own copy,
        // which this call reloads.
        ed.refresh (true);
    }

    /** Where a beat and value of a row lie on screen, rounded to whole units as the mouse is. */
    juce::Point<float> at (int row, double beat, float value) const
    {
        // The rounding can put the press up to half a unit off the exact spot, so tests that read
        // a value back from a position allow for about that much.
        return { (float) std::round (ed.xOf (beat)), std::round (ed.yOf (row, value)) };
    }

    juce::Point<float> handleOf (int row, int segment) const
    {
        // The point starts at 0, 0 and stays there if the segment has no handle. The check is an
        // EXPECT because an ASSERT cannot be used in a function that returns a value, so the test
        // carries on after a failure.
        juce::Point<float> c;
        EXPECT_TRUE (ed.handleAt (row, segment, c));
        return { std::round (c.x), std::round (c.y) };
    }

    // Builds an event for the handlers that tests call directly: move, exit and wheel. It counts
    // as a single click without a drag, with the press position equal to the current one.
    juce::MouseEvent eventAt (juce::Point<float> p, Mods mods = {}) const
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &ed, &ed, now, p, now, 1, false };
    }

    // Defaults to a notched wheel in the normal direction. Smooth and reversed are separate
    // switches because the editor treats each of them differently.
    void wheel (juce::Point<float> p, float dx, float dy, bool smooth = false, bool reversed = false, Mods mods = {})
    {
        juce::MouseWheelDetails w;
        w.deltaX = dx;
        w.deltaY = dy;
        w.isReversed = reversed;
        w.isSmooth = smooth;
        w.isInertial = false;
        ed.mouseWheelMove (eventAt (p, mods), w);
    }

    // Returns whether the editor took the key. The text character is left at 0, so the editor has
    // to recognise the key by its code and modifiers.
    bool key (int code, int mods = 0) { return ed.keyPressed (juce::KeyPress (code, Mods (mods), 0)); }

    // Returns a copy, so a list taken before a gesture stays as it was for comparison. The row is
    // not checked: it must exist in the editor.
    std::vector<Pt> shown (int row) const { return ed.lanes[(size_t) row].pts; }

    // Must stay the first member: the references below are bound into it, and the mouse is bound
    // to the editor, so the rig has to be built before them and destroyed after them.
    LaneEditorRig r;
    LaneEditor& ed = r.editor;
    AutoRec& rec = r.rig.rec;
    MenuCapture menus;
    SyntheticMouse mouse { ed };
};
} // namespace

// ---------------------------------------------------------------------------
// Moves

TEST_F (LaneEditorMouse, TwoUnitsOfTravelAreAClickAndThreeStartTheMove)
{
    // One row over the 16 beats in view, at 48 units a beat. Snap is switched off so that a shift
    // of a fraction of a beat stays visible.
    lanesWith ({ { { 0.0, 0.2f, 0.0f }, { 8.0, 0.4f, 0.0f }, { 16.0, 0.9f, 0.0f } } });
    ed.snap = false;
    const auto start = at (0, 8.0, 0.4f);
    const auto before = shown (0);
    const auto undo = rec.undo.size();

    // One unit each way stays under the threshold, so the release counts as a click: the point
    // keeps its exact position and no undo step is made.
    mouse.dragBy (start, { 1.0f, 1.0f }, 2);
    EXPECT_EQ (shown (0)[1].pos, before[1].pos);
    EXPECT_EQ (shown (0)[1].value, before[1].value);
    EXPECT_EQ (rec.undo.size(), undo);
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 0, 1, 0 })) << "the click selects the point";

    mouse.dragBy (start, { 2.0f, 1.0f }, 2);
    // The whole offset counts once the threshold is passed, including the units spent reaching it:
    // 2 units are 2/48 of a beat. Screen y grows downwards, so 1 unit down lowers the value by one
    // part of the value area's height.
    EXPECT_NEAR (shown (0)[1].pos, 8.0 + 2.0 / 48.0, 1e-9);
    EXPECT_NEAR (shown (0)[1].value, 0.4f - 1.0f / ed.valH(), 1e-4);
    EXPECT_EQ (rec.undo.size(), undo + 1);
    EXPECT_EQ (ed.dragState, LaneEditor::idle);
}

TEST_F (LaneEditorMouse, TheReleaseOfAMoveShowsWhatTheRecorderWroteMeanwhile)
{
    lanesWith ({ { { 0.0, 0.2f, 0.0f }, { 8.0, 0.4f, 0.0f }, { 16.0, 0.9f, 0.0f } }, { { 0.0, 0.5f, 0.0f } } });
    ed.snap = false;
    const auto start = at (0, 8.0, 0.4f);

    mouse.press (start);
    mouse.drag (start + juce::Point<float> (10.0f, 0.0f));
    // Another control is recorded during the drag; the editor holds its reload back.
    rec.setPoints (r.smoothLane (1), { { 0.0, 0.5f, 0.0f }, { 4.0, 0.7f, 0.0f } }, false);
    mouse.drag (start + juce::Point<float> (20.0f, 0.0f));
    // The timer is called by hand at the moment a reload could happen. Row 1 must still show one
    // point, because swapping the lanes under a running drag could pull away the point being
    // moved.
    ed.timerCallback();
    EXPECT_EQ (shown (1).size(), 1u);
    mouse.release (start + juce::Point<float> (20.0f, 0.0f));

    // The release catches up with the recorder and keeps the move as well: row 1 now has both
    // points, and row 0 has the point 20/48 of a beat further on.
    EXPECT_EQ (shown (1).size(), 2u);
    EXPECT_NEAR (shown (0)[1].pos, 8.0 + 20.0 / 48.0, 1e-9);
}

TEST_F (LaneEditorMouse, ModifiersMakeTheMoveFineLockAnAxisOrSkipSnapAndMagnet)
{
    // Four rows: a value area 113 units high, so 0.5 and a neighbour at 0.52 are both within 5 units.
    const std::vector<Pt> line { { 0.0, 0.1f, 0.0f }, { 8.0, 0.3f, 0.0f }, { 16.0, 0.52f, 0.0f } };
    lanesWith ({ line, line, line, line });
    // The expected values and the magnet's reach both depend on this height, so a change of layout
    // should stop the test here and not as a string of odd mismatches.
    ASSERT_EQ (ed.valH(), 113.0f);
    const auto start = at (0, 8.0, 0.3f);
    const float h = ed.valH();

    // Offsets are in screen units, at 48 to a beat, and -1 in the last two fields means that no
    // guide or magnet shows. Fine mode divides the offset by 5, so 24 units become 4.8, or 0.1
    // beat. Shift keeps the larger direction: 10 across beats 9 up. In the last case 46 units
    // reach beat 8.958, which snaps to 9, and the value reaches about 0.512, which goes to 0.5
    // although the neighbour at 0.52 is nearer.
    const struct
    {
        const char* name;
        int mods;
        bool snap;
        juce::Point<float> by;
        double pos;
        float value;
        double guide;
        float magnet;
    } cases[] = {
        { "plain", 0, false, { 24, -10 }, 8.5, 0.3f + 10 / h, -1.0, -1.0f },
        { "fine", Mods::commandModifier, false, { 24, -10 }, 8.1, 0.3f + 2 / h, -1.0, -1.0f },
        { "shift, wider", Mods::shiftModifier, false, { 10, -9 }, 8.0 + 10.0 / 48.0, 0.3f, -1.0, -1.0f },
        { "shift, taller", Mods::shiftModifier, false, { 9, -10 }, 8.0, 0.3f + 10 / h, -1.0, -1.0f },
        { "alt", Mods::altModifier, true, { 46, -24 }, 8.0 + 46.0 / 48.0, 0.3f + 24 / h, -1.0, -1.0f },
        { "snap and magnet", 0, true, { 46, -24 }, 9.0, 0.5f, 9.0, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts again from the same line, since the previous one has moved the point
        // away from the press position.
        rec.setPoints (r.smoothLane (0), line, false);
        ed.refresh (true);
        ed.snap = c.snap;
        // Grid index 2 gives steps of one beat.
        ed.gridIndex = 2;
        const auto undo = rec.undo.size();
        // The button flag has to be present along with the modifiers, or the press would not count
        // as a left press.
        const Mods mods (leftButton | c.mods);

        mouse.press (start, mods);
        // Each step is measured from the start and not from the previous step, so the fourth one
        // lands exactly on the full offset.
        for (int i = 1; i <= 4; ++i)
            mouse.drag (start + c.by * ((float) i / 4.0f));
        // Guide and magnet are read while the button is still down, because the release clears
        // both back to -1.
        EXPECT_DOUBLE_EQ (ed.snapGuide, c.guide);
        EXPECT_FLOAT_EQ (ed.magnetValue, c.magnet);
        mouse.release (start + c.by);

        EXPECT_NEAR (shown (0)[1].pos, c.pos, 1e-6);
        EXPECT_NEAR (shown (0)[1].value, c.value, 0.5f / h);
        EXPECT_EQ (rec.undo.size(), undo + 1);
        EXPECT_EQ (ed.snapGuide, -1.0);
        EXPECT_EQ (ed.magnetValue, -1.0f);
    }
}

// ---------------------------------------------------------------------------
// Bends and straightening

TEST_F (LaneEditorMouse, AnUpwardDragBendsFallingAndRisingPassagesOppositeWays)
{
    // The third number of a point is the shape of the passage that starts there. Rows 0 and 1 are
    // straight single curves, falling and rising; row 2 uses the range that begins at 3, and row 3
    // is a hold.
    const std::vector<std::vector<Pt>> lists { { { 0.0, 0.8f, 0.0f }, { 8.0, 0.2f, 0.0f } },
                                               { { 0.0, 0.2f, 0.0f }, { 8.0, 0.8f, 0.0f } },
                                               { { 0.0, 0.2f, 3.0f }, { 8.0, 0.8f, 0.0f } },
                                               { { 0.0, 0.8f, 5.0f }, { 8.0, 0.2f, 0.0f } } };
    lanesWith (lists);
    ASSERT_EQ (ed.valH(), 113.0f);

    // Half the value area, 56.5 units, is a full bend, so 20 units give about 0.354. For single
    // curves the sign follows the slope: up gives plus on the falling row and minus on the rising
    // one. Row 2 rises too, but up adds to its base of 3, giving 3.354, and its upper limit is 4.
    const struct
    {
        int row;
        float up;
        float code;
    } cases[] = {
        { 0, 200, 1.0f }, { 1, 200, -1.0f }, { 2, 200, 4.0f },  // clamped: 200 / 56.5
        { 0, 20, 20 / 56.5f }, { 1, 20, -20 / 56.5f }, { 2, 20, 3 + 20 / 56.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        rec.setPoints (r.smoothLane (c.row), lists[(size_t) c.row], false);
        ed.refresh (true);
        const auto undo = rec.undo.size();

        // The handle is looked up after the refresh, because it sits on the curve and its place
        // depends on the shape just restored.
        mouse.dragBy (handleOf (c.row, 0), { 0.0f, -c.up }, 5);
        EXPECT_NEAR (shown (c.row)[0].shape, c.code, 1e-5);
        EXPECT_EQ (rec.undo.size(), undo + 1);
    }

    // A hold has no handle; Alt on its passage bends it as a single curve from straight.
    const auto undo = rec.undo.size();
    // Beat 2 lies inside the passage between the points at 0 and 8. The result is 20/56.5 and not
    // 5 plus that, so the hold's code is dropped before the bend is applied.
    mouse.dragBy (at (3, 2.0, 0.5f), { 0.0f, -20.0f }, 4, Mods (leftButton | Mods::altModifier));
    EXPECT_NEAR (shown (3)[0].shape, 20 / 56.5f, 1e-5);
    EXPECT_EQ (rec.undo.size(), undo + 1);
}

TEST_F (LaneEditorMouse, ADoubleClickOnAHandleStraightensItAsOneStep)
{
    lanesWith ({ { { 0.0, 0.2f, 0.7f }, { 8.0, 0.8f, 0.0f } }, { { 0.0, 0.2f, 3.6f }, { 8.0, 0.8f, 0.0f } } });
    // Straight depends on the kind of curve: a single curve returns to 0, while 3.6 returns to 3,
    // the base of its range, and so keeps its kind.
    for (const auto& [row, code] : { std::pair { 0, 0.0f }, std::pair { 1, 3.0f } })
    {
        const auto undo = rec.undo.size();
        // The gesture contains two presses on the handle, and neither may add a step of its own to
        // that of the straightening.
        mouse.doubleClick (handleOf (row, 0));
        EXPECT_EQ (shown (row)[0].shape, code);
        EXPECT_EQ (rec.undo.size(), undo + 1);
    }
}

TEST_F (LaneEditorMouse, ADoubleClickOnEmptySpaceAddsASelectedPointAndOnAPointNothing)
{
    lanesWith ({ { { 0.0, 0.2f, 0.0f }, { 8.0, 0.2f, 0.0f } } });
    ed.snap = true;
    ed.gridIndex = 2;

    auto undo = rec.undo.size();
    // Beat 12 is past the last point, so the new point becomes the third, and the selection mask
    // grows with the list.
    mouse.doubleClick (at (0, 12.0, 0.6f));
    ASSERT_EQ (shown (0).size(), 3u);
    EXPECT_DOUBLE_EQ (shown (0)[2].pos, 12.0);
    EXPECT_NEAR (shown (0)[2].value, 0.6f, 1.0f / ed.valH());
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 0, 0, 1 }));
    // The count is raised here on purpose, so that the check after the next double-click compares
    // against the stack with this step included.
    EXPECT_EQ (rec.undo.size(), ++undo);

    // Aims at the value the point really has, which may differ from 0.6 by the rounding of the
    // first click, so that the mouse is sure to hit it.
    mouse.doubleClick (at (0, 12.0, shown (0)[2].value));
    EXPECT_EQ (shown (0).size(), 3u);
    EXPECT_EQ (rec.undo.size(), undo);

    ed.tool = 1; // the pencil draws instead
    const auto pencilUndo = rec.undo.size();
    mouse.doubleClick (at (0, 14.0, 0.9f));
    // The first press draws a point; the second lands on it and would move it.
    EXPECT_EQ (rec.undo.size(), pencilUndo + 1);
    // Three points from before and the one the pencil drew: the second press must not add another.
    EXPECT_EQ (shown (0).size(), 4u);
}

// ---------------------------------------------------------------------------
// Strokes, marquee, dispatch and the undo each gesture costs

TEST_F (LaneEditorMouse, EveryGestureCostsAtMostOneUndoStep)
{
    const std::vector<Pt> line { { 0.0, 0.2f, 0.0f }, { 4.0, 0.5f, 0.0f }, { 8.0, 0.4f, 0.0f }, { 12.0, 0.8f, 0.0f } };
    lanesWith ({ line });
    const auto pencil = [this] (float) { ed.tool = 1; };
    const auto arrow = [this] (float) { ed.tool = 0; };
    // The positions are worked out once, while the view shows beats 0 to 16. At 48 units a beat,
    // the first eraser stroke runs from beat 3 to about 5.1 and passes the point at 4; the second
    // runs from 5 to 6.25 and meets none. Both stay at a value of 0.1, well below the points, so
    // the eraser goes by beat and not by height.
    const struct
    {
        const char* name;
        std::function<void (float)> setup;
        juce::Point<float> from, by;
        Mods mods;
        size_t steps;
    } cases[] = {
        { "move", arrow, at (0, 4.0, 0.5f), { 60, -30 }, Mods (leftButton), 1 },
        { "bend", arrow, handleOf (0, 1), { 0, -40 }, Mods (leftButton), 1 },
        { "pencil stroke", pencil, at (0, 1.0, 0.9f), { 300, 0 }, Mods (leftButton), 1 },
        { "eraser over points", pencil, at (0, 3.0, 0.1f), { 100, 0 }, SyntheticMouse::right(), 1 },
        { "eraser over nothing", pencil, at (0, 5.0, 0.1f), { 60, 0 }, SyntheticMouse::right(), 0 },
        { "marquee", arrow, at (0, 1.0, 0.95f), { 300, 200 }, Mods (leftButton), 0 },
        { "middle-button pan", arrow, at (0, 1.0, 0.95f), { 100, 0 }, Mods (Mods::middleButtonModifier), 0 },
        { "click on a point", arrow, at (0, 8.0, 0.4f), { 0, 0 }, Mods (leftButton), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rec.setPoints (r.smoothLane (0), line, false);
        ed.refresh (true);
        // The pan shifts the view, and the stored screen positions would then point at other
        // beats, so the view is put back for each case.
        ed.viewStart = 0.0;
        ed.viewEnd = 16.0;
        c.setup (0.0f);
        // Something to redo: a gesture that changes nothing must keep it.
        rec.keepUndo();
        // Undoing the step just kept moves it to the redo stack: the undo stack is as long as
        // before, and there is one entry to redo.
        rec.stepUndo (rec.undo, rec.redo);
        ed.refresh (true);
        const auto undo = rec.undo.size();

        mouse.dragBy (c.from, c.by, 6, c.mods);
        EXPECT_EQ (rec.undo.size(), undo + c.steps);
        // A real change must drop the redo entries, as they no longer follow from the current
        // state, while a gesture without effect must leave them usable.
        EXPECT_EQ (rec.redo.empty(), c.steps > 0);
        EXPECT_EQ (ed.dragState, LaneEditor::idle);
    }
}

TEST_F (LaneEditorMouse, TheEraserTakesThePointsItCrossesAsOneStep)
{
    lanesWith ({ { { 0.0, 0.2f, 0.0f }, { 4.0, 0.5f, 0.0f }, { 5.0, 0.4f, 0.0f }, { 12.0, 0.8f, 0.0f } } });
    ed.tool = 1;
    const auto undo = rec.undo.size();
    // Starts over nothing, then crosses the points at 4 and 5.
    mouse.dragBy (at (0, 2.0, 0.1f), { 200, 0 }, 20, SyntheticMouse::right());
    ASSERT_EQ (shown (0).size(), 2u);
    EXPECT_DOUBLE_EQ (shown (0)[1].pos, 12.0);
    EXPECT_EQ (rec.undo.size(), undo + 1);
    // Undoing once and finding all four points shows that the two removals were stored together,
    // which the count alone would not prove.
    rec.stepUndo (rec.undo, rec.redo);
    ed.refresh (true);
    EXPECT_EQ (shown (0).size(), 4u) << "the one step brings back both points";
}

TEST_F (LaneEditorMouse, ARightPressOpensTheMenuOfWhatIsUnderIt)
{
    lanesWith ({ { { 0.0, 0.2f, 0.0f }, { 8.0, 0.8f, 0.0f } } });
    const struct
    {
        const char* name;
        int tool;
        juce::Point<float> where;
        juce::String first; // the first line of the menu, or empty for none
    } cases[] = {
        { "point", 0, at (0, 8.0, 0.8f), "Point: " },
        { "handle", 0, handleOf (0, 0), "Passage starting at this point" },
        { "empty", 0, at (0, 12.0, 0.1f), "Add a point here" },
        { "point, pencil", 1, at (0, 8.0, 0.8f), "Point: " },
        { "handle, pencil", 1, handleOf (0, 0), "Passage starting at this point" },
        { "empty, pencil", 1, at (0, 12.0, 0.1f), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ed.tool = c.tool;
        // The counter adds up over the cases, so it is cleared to tell whether this press opened a
        // menu.
        menus.opened = 0;
        mouse.press (c.where, SyntheticMouse::right());
        if (c.first.isEmpty())
        {
            // With the pencil, a right press on empty space starts erasing at once, so a menu here
            // would get in the way of the stroke. Points and handles keep their menus with either
            // tool.
            EXPECT_EQ (menus.opened, 0);
            EXPECT_EQ (ed.dragState, LaneEditor::eraseStroke);
        }
        else
        {
            // Has to be an ASSERT: the next check reads the first line of the menu, which exists
            // only if one was opened.
            ASSERT_EQ (menus.opened, 1);
            EXPECT_TRUE (menus.lines()[0].text.startsWith (c.first)) << menus.lines()[0].text;
        }
        mouse.release (c.where);
        // In JUCE a menu result of 0 means that nothing was chosen, so the case ends without
        // running a command that would change the points for the next one.
        menus.choose (0);
    }
}

TEST_F (LaneEditorMouse, AMarqueeAddsThePointsInsideItAndAPlainClickClears)
{
    lanesWith ({ { { 4.0, 0.5f, 0.0f }, { 8.0, 0.5f, 0.0f }, { 12.0, 0.5f, 0.0f } } });
    // The frame runs from beat 3 to 10 and from 0.7 down to 0.3, so it holds the points at 4 and 8
    // but not the one at 12.
    mouse.dragBy (at (0, 3.0, 0.7f), at (0, 10.0, 0.3f) - at (0, 3.0, 0.7f), 4);
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 1, 1, 0 }));

    // 60 units from beat 11 reach 12.25, which takes in the last point alone. The first two stay
    // chosen because of Shift.
    mouse.dragBy (at (0, 11.0, 0.7f), { 60, 150 }, 4, Mods (leftButton | Mods::shiftModifier));
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 1, 1, 1 }));

    // A Shift click on empty space adds nothing and clears nothing, so a missed click does not
    // lose a selection built up in steps.
    mouse.click (at (0, 14.0, 0.9f), Mods (leftButton | Mods::shiftModifier));
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 1, 1, 1 }));
    mouse.click (at (0, 14.0, 0.9f));
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 0, 0, 0 }));

    // A disabled toolbar button swallows the press: no marquee, no selection change.
    ed.selectLane (ed.selLane, true);
    ASSERT_FALSE (ed.buttons()[10].enabled); // undo, with nothing to undo
    mouse.click (ed.buttons()[10].bounds.getCentre().toFloat());
    EXPECT_EQ (ed.dragState, LaneEditor::idle);
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 1, 1, 1 }));
}

// ---------------------------------------------------------------------------
// Ruler, overview and hover

TEST_F (LaneEditorMouse, TheRulerZoomsOnADoubleClickAndPushesTheViewFromFourUnits)
{
    // The plot starts at 196 and is 768 wide, so 384 units in is beat 8 of the 16 in view. The
    // span halves around that beat, giving 4 to 12.
    mouse.doubleClick ({ 196.0f + 384.0f, 150.0f });
    EXPECT_DOUBLE_EQ (ed.viewStart, 4.0);
    EXPECT_DOUBLE_EQ (ed.viewEnd, 12.0);

    ed.viewStart = 8.0;
    ed.viewEnd = 24.0;
    // Three units leave the view exactly where it was; the next drag of 96 units is 2 beats at
    // this zoom, so the start goes from 8 to 6.
    mouse.dragBy ({ 500.0f, 150.0f }, { 3.0f, 0.0f }, 3);
    EXPECT_DOUBLE_EQ (ed.viewStart, 8.0);
    mouse.dragBy ({ 500.0f, 150.0f }, { 96.0f, 0.0f }, 3);
    EXPECT_DOUBLE_EQ (ed.viewStart, 6.0) << "dragging right shows earlier beats";
    EXPECT_DOUBLE_EQ (ed.viewEnd, 22.0);
}

TEST_F (LaneEditorMouse, HoverSetsTheTooltipAndTheCursorOfWhatIsUnderTheMouse)
{
    lanesWith ({ { { 0.0, 0.2f, 0.0f }, { 8.0, 0.8f, 0.0f } } });
    // An empty tip means that no tooltip may show. Empty plot space has none with either tool, and
    // there the cursor alone tells the pencil from the arrow.
    const struct
    {
        const char* name;
        int tool;
        juce::Point<float> where;
        juce::String tip;
        juce::MouseCursor::StandardCursorType cursor;
    } cases[] = {
        { "point", 0, at (0, 8.0, 0.8f), "Drag the point", juce::MouseCursor::DraggingHandCursor },
        { "handle", 0, handleOf (0, 0), "Drag up or down to bend", juce::MouseCursor::UpDownResizeCursor },
        { "plot, pencil", 1, at (0, 12.0, 0.1f), {}, juce::MouseCursor::CrosshairCursor },
        { "plot, arrow", 0, at (0, 12.0, 0.1f), {}, juce::MouseCursor::NormalCursor },
        { "ruler", 0, { 500.0f, 150.0f }, "Drag = push the view", juce::MouseCursor::NormalCursor },
        { "overview", 0, { 500.0f, 110.0f }, "The whole song", juce::MouseCursor::NormalCursor },
        { "undo button", 0, ed.buttons()[10].bounds.getCentre().toFloat(), "Undo (Ctrl+Z).", juce::MouseCursor::NormalCursor },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ed.tool = c.tool;
        ed.mouseMove (eventAt (c.where));
        EXPECT_TRUE (c.tip.isEmpty() ? ed.getTooltip().isEmpty() : ed.getTooltip().startsWith (c.tip)) << ed.getTooltip();
        EXPECT_EQ (ed.tipText, ed.getTooltip());
        EXPECT_TRUE (ed.getMouseCursor() == juce::MouseCursor (c.cursor));
    }
    ed.mouseMove (eventAt (at (0, 8.0, 0.8f)));
    EXPECT_EQ (ed.hoverRow, 0);
    EXPECT_EQ (ed.hoverPoint, 1);
    // Leaving resets row, point and mouse position to -1 together; a stale point would otherwise
    // stay the target of keys that act on the hovered point, such as copying a value.
    ed.mouseExit (eventAt ({ -1.0f, -1.0f }));
    EXPECT_EQ (ed.hoverRow, -1);
    EXPECT_EQ (ed.hoverPoint, -1);
    EXPECT_EQ (ed.mousePos, juce::Point<int> (-1, -1));
}

// ---------------------------------------------------------------------------
// Wheel

TEST_F (LaneEditorMouse, TheWheelZoomsAboutTheMouseWithinItsLimitsAndPansSideways)
{
    const juce::Point<float> overPlot { 388.0f, 400.0f }; // a quarter into the plot
    // The span changes by 2 to the power of 1.4 times the wheel delta, so 0.5 gives a factor of
    // 2^0.7, about 1.62. The limits are 0.5 and 4096 beats: 4000 beats zoomed out by 3 would pass
    // the upper one and stop there. All views start far enough from beat 0 that stopping at the
    // song's start cannot shift the beat under the mouse.
    const struct
    {
        const char* name;
        double start, end;
        float dx, dy;
        bool reversed;
        int mods;
        double span;
    } cases[] = {
        { "in", 16, 32, 0, 0.5f, false, 0, 16 * std::pow (2.0, -0.7) },
        { "out, reversed", 16, 32, 0, 0.5f, true, 0, 16 * std::pow (2.0, 0.7) },
        { "in, at its limit", 16, 16.5, 0, 3, false, 0, 0.5 },
        { "out, at its limit", 1000, 5000, 0, -3, false, 0, 4096 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ed.viewStart = c.start;
        ed.viewEnd = c.end;
        // Switched on for each case to show that zooming turns it off; a view still following
        // playback would scroll away from where the user zoomed.
        ed.follow = true;
        const auto beat = ed.beatOf (overPlot.x);
        wheel (overPlot, c.dx, c.dy, false, c.reversed, Mods (c.mods));
        EXPECT_NEAR (ed.viewEnd - ed.viewStart, c.span, 1e-9);
        EXPECT_NEAR (ed.beatOf (overPlot.x), beat, 1e-9);
        EXPECT_FALSE (ed.follow);
    }

    ed.viewStart = 8.0;
    ed.viewEnd = 24.0;
    // A pan moves the view by 0.6 of its span times the delta: 0.6 * 16 * 0.1 is 0.96 beats,
    // towards earlier beats for a positive delta.
    wheel (overPlot, 0, 0.1f, false, false, Mods (Mods::shiftModifier));
    EXPECT_NEAR (ed.viewStart, 8.0 - 0.6 * 16 * 0.1, 1e-6);
    EXPECT_NEAR (ed.viewEnd - ed.viewStart, 16.0, 1e-9);
    // The sideways delta is the larger one, so it decides. -0.2 moves the view 1.92 beats later,
    // from 7.04 to 8.96, and the vertical 0.1 neither zooms nor adds to it.
    wheel (overPlot, -0.2f, 0.1f);
    EXPECT_NEAR (ed.viewStart, 8.0 - 0.96 + 0.6 * 16 * 0.2, 1e-6) << "sideways: only deltaX counts";
    wheel ({ 500.0f, 110.0f }, 0, 0.1f);
    EXPECT_NEAR (ed.viewEnd - ed.viewStart, 16.0, 1e-9) << "over the overview the wheel pans";
}

TEST_F (LaneEditorMouse, TheWheelOverTheNamesScrollsTheRows)
{
    r.fill (8);
    // The expected distances rest on this row height, and the check after it makes sure there is
    // room to scroll before the limit is reached.
    ASSERT_EQ (ed.laneH(), 112.0f);
    ASSERT_GT (ed.maxScroll(), 200.0f);

    // A notched wheel scrolls four rows for a delta of 1, so 0.125 gives 0.125 * 448 = 56 units,
    // half a row.
    wheel ({ 100.0f, 300.0f }, 0, -0.125f);
    EXPECT_FLOAT_EQ (ed.laneScroll, 56.0f);
    // A smooth wheel goes by 300 units for a delta of 1, whatever the row height: 0.1 adds 30 to
    // the 56.
    wheel ({ 100.0f, 300.0f }, 0, -0.1f, true);
    EXPECT_FLOAT_EQ (ed.laneScroll, 86.0f);
    wheel ({ 970.0f, 300.0f }, 0, 1.0f);
    EXPECT_FLOAT_EQ (ed.laneScroll, 0.0f) << "over the scroll strip, and never below 0";
    wheel ({ 100.0f, 300.0f }, 0, -100.0f);
    EXPECT_FLOAT_EQ (ed.laneScroll, ed.maxScroll());
    const auto span = ed.viewEnd - ed.viewStart;
    EXPECT_DOUBLE_EQ (span, 16.0) << "the view did not zoom";
}

// ---------------------------------------------------------------------------
// Keys

TEST_F (LaneEditorMouse, EscapeClosesOnlyWithoutModifiers)
{
    EXPECT_FALSE (key (juce::KeyPress::escapeKey, Mods::shiftModifier));
    EXPECT_TRUE (ed.isVisible());
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (ed.isVisible());
    // Keys without a meaning must return false, which lets JUCE offer them to other components.
    EXPECT_FALSE (key ('x'));
    EXPECT_FALSE (key (juce::KeyPress::F1Key));
}

TEST_F (LaneEditorMouse, UndoAndRedoKeysStepThroughTheRecordersStacks)
{
    lanesWith ({ { { 0.0, 0.2f, 0.0f } } });
    const int lane = r.smoothLane (0);
    // Passing true stores the state before the change, so there is one step to undo, back to a
    // single point.
    rec.setPoints (lane, { { 0.0, 0.2f, 0.0f }, { 4.0, 0.6f, 0.0f } }, true);
    ed.refresh (true);

    // The presses form one sequence, each starting from the state the last one left. Upper and
    // lower case both work, and Ctrl+Shift+Z redoes like Ctrl+Y. In the last row the count stays
    // at 2, where an undo would have made it 1.
    const struct
    {
        int code, mods;
        size_t points;
    } presses[] = {
        { 'z', Mods::commandModifier, 1 },
        { 'y', Mods::commandModifier, 2 },
        { 'Z', Mods::commandModifier, 1 },
        { 'z', Mods::commandModifier | Mods::shiftModifier, 2 },
        { 'z', Mods::commandModifier | Mods::altModifier, 2 }, // another modifier: not undo
    };
    for (const auto& p : presses)
    {
        key (p.code, p.mods);
        EXPECT_EQ (shown (0).size(), p.points) << (char) p.code << " " << p.mods;
    }
}

TEST_F (LaneEditorMouse, ArrowsMoveTheSelectionOneStepEachOrScrollWithoutOne)
{
    lanesWith ({ { { 0.0, 0.5f, 0.0f }, { 4.0, 0.95f, 0.0f }, { 12.0, 0.5f, 0.0f } } });
    ed.selectLane (r.smoothLane (0), false);
    ed.selected = { 0, 1, 0 };
    ed.gridIndex = 2;

    // Each row continues from the one before. A plain arrow changes the value by 0.01 and Shift
    // makes it 0.1; the first press stops at 1.0 instead of reaching 1.05. Left and right move by
    // one grid step, here one beat.
    const struct
    {
        int code, mods;
        double pos;
        float value;
    } presses[] = {
        { juce::KeyPress::upKey, Mods::shiftModifier, 4.0, 1.0f },
        { juce::KeyPress::downKey, 0, 4.0, 0.99f },
        { juce::KeyPress::downKey, Mods::shiftModifier, 4.0, 0.89f },
        { juce::KeyPress::rightKey, 0, 5.0, 0.89f },
        { juce::KeyPress::leftKey, 0, 4.0, 0.89f },
    };
    for (const auto& p : presses)
    {
        const auto undo = rec.undo.size();
        EXPECT_TRUE (key (p.code, p.mods));
        EXPECT_NEAR (shown (0)[1].pos, p.pos, 1e-9);
        EXPECT_NEAR (shown (0)[1].value, p.value, 1e-5);
        EXPECT_EQ (rec.undo.size(), undo + 1);
    }

    // Without a selection the left arrow moves the view instead. It ends at beat 0 with the span
    // of 16 kept, not cut short at the song's start.
    ed.selected = { 0, 0, 0 };
    ed.viewStart = 2.0;
    ed.viewEnd = 18.0;
    const auto undo = rec.undo.size();
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_DOUBLE_EQ (ed.viewStart, 0.0);
    EXPECT_DOUBLE_EQ (ed.viewEnd, 16.0);
    // The up arrow is still taken, but it changes no value and costs no undo step.
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_EQ (rec.undo.size(), undo);
    EXPECT_NEAR (shown (0)[1].value, 0.89f, 1e-5);
}

TEST_F (LaneEditorMouse, ClipboardAndToolKeys)
{
    lanesWith ({ { { 0.0, 0.2f, 0.0f }, { 4.0, 0.4f, 0.0f }, { 5.0, 0.6f, 0.0f }, { 12.0, 0.8f, 0.0f } } });
    const int lane = r.smoothLane (0);
    ed.selectLane (lane, false);
    ed.selected = { 0, 1, 1, 0 };
    ed.gridIndex = 2;

    // Duplicate: the copy lands one grid step after the last chosen point.
    const auto undo = rec.undo.size();
    // The chosen points at 4 and 5 are copied as a group with their spacing kept: the last one is
    // at 5, so the copies start at 6 and the second lands on 7. They go in before the point at 12,
    // at indices 3 and 4.
    EXPECT_TRUE (key ('d', Mods::commandModifier));
    auto pts = shown (0);
    ASSERT_EQ (pts.size(), 6u);
    EXPECT_DOUBLE_EQ (pts[3].pos, 6.0);
    EXPECT_FLOAT_EQ (pts[3].value, 0.4f);
    EXPECT_DOUBLE_EQ (pts[4].pos, 7.0);
    EXPECT_EQ (rec.undo.size(), undo + 1);

    // Copy a value from the hovered point and paste it on the selection.
    ed.mouseMove (eventAt (at (0, 12.0, 0.8f)));
    ASSERT_EQ (ed.hoverPoint, 5);
    EXPECT_TRUE (key ('c', Mods::commandModifier | Mods::shiftModifier));
    EXPECT_TRUE (LaneEditor::copied().has);
    EXPECT_FLOAT_EQ (LaneEditor::copied().value, 0.8f);
    ed.selected = { 1, 0, 0, 0, 0, 0 };
    // The mouse still rests on the last point, so this shows that pasting goes to the selection
    // and not to the hovered point.
    EXPECT_TRUE (key ('v', Mods::commandModifier | Mods::shiftModifier));
    EXPECT_FLOAT_EQ (shown (0)[0].value, 0.8f);

    EXPECT_TRUE (key ('a', Mods::commandModifier));
    EXPECT_EQ (ed.selected, std::vector<uint8_t> (6, 1));

    // Without Ctrl the letters choose tools, so a plain V must not paste. Each press starts from
    // the other tool, which makes a key that does nothing show up.
    EXPECT_TRUE (key ('P'));
    EXPECT_EQ (ed.tool, 1);
    EXPECT_TRUE (key ('v'));
    EXPECT_EQ (ed.tool, 0);
    EXPECT_TRUE (key ('p', Mods::altModifier));
    EXPECT_EQ (ed.tool, 1);
    EXPECT_TRUE (key ('s'));
    EXPECT_EQ (ed.tool, 0);

    EXPECT_TRUE (key (juce::KeyPress::deleteKey));
    EXPECT_TRUE (shown (0).empty() || ed.lanes.empty());
}

TEST_F (LaneEditorMouse, HomeEndAndPageKeysMoveTheView)
{
    lanesWith ({ { { 40.0, 0.2f, 0.0f }, { 70.0, 0.8f, 0.0f } } });
    ed.viewStart = 20.0;
    ed.viewEnd = 36.0;
    ed.follow = true;
    // Home and the page keys keep the span of 16 beats. The page keys move by one full span, so
    // down and up again return to the same start.
    EXPECT_TRUE (key (juce::KeyPress::homeKey));
    EXPECT_DOUBLE_EQ (ed.viewStart, 0.0);
    EXPECT_DOUBLE_EQ (ed.viewEnd, 16.0);
    EXPECT_FALSE (ed.follow);
    EXPECT_TRUE (key (juce::KeyPress::pageDownKey));
    EXPECT_DOUBLE_EQ (ed.viewStart, 16.0);
    EXPECT_TRUE (key (juce::KeyPress::pageUpKey));
    EXPECT_DOUBLE_EQ (ed.viewStart, 0.0);
    // End also changes the span: it goes to 36 beats, from the first point at 40 to a little past
    // the last one at 70.
    EXPECT_TRUE (key (juce::KeyPress::endKey));
    EXPECT_DOUBLE_EQ (ed.viewStart, 40.0);
    EXPECT_DOUBLE_EQ (ed.viewEnd, 76.0);
}

// ---------------------------------------------------------------------------
// Name cards, overview and the lane scrollbar

TEST_F (LaneEditorMouse, TheNameCardErasesReleasesTheHostClipOrChoosesTheLane)
{
    lanesWith ({ { { 0.0, 0.2f, 0.0f }, { 8.0, 0.8f, 0.0f } }, { { 0.0, 0.5f, 0.0f }, { 8.0, 0.6f, 0.0f } } });
    const int second = r.smoothLane (1);

    // Presses 20 units below the top of the row, on the card itself and clear of its badge and
    // cross, so that it only chooses the lane.
    mouse.click ({ 60.0f, (float) ed.rowTop (1) + 20.0f });
    EXPECT_EQ (ed.selLane, second);

    {
        // The test writes to the recorder's lanes directly and so takes their lock. The block ends
        // before the refresh, because a JUCE spin lock cannot be taken twice by one thread.
        const juce::SpinLock::ScopedLockType sl (rec.lock);
        rec.lanes[(size_t) second].fl = true;
        rec.lanes[(size_t) second].flPts = { { 0.0, 0.3f, 0.0f } };
    }
    ed.refresh (true);
    mouse.click (ed.flBadge (1).getCentre());
    EXPECT_FALSE (rec.lanesData()[1].fl);
    EXPECT_TRUE (ed.toastText.startsWith ("The drawn curve takes over again"));

    const auto undo = rec.undo.size();
    mouse.click (ed.headCross (0).getCentre().toFloat());
    EXPECT_EQ (rec.undo.size(), undo + 1);
    // With the first control gone the second moves up to row 0 but keeps its lane number, so a row
    // index must not be used as a lane number.
    ASSERT_EQ (ed.lanes.size(), 1u);
    EXPECT_EQ (ed.lanes[0].lane, second);
    // The text holds characters outside ASCII, so it has to be decoded as UTF-8 before the
    // comparison.
    EXPECT_EQ (ed.toastText, juce::String::fromUTF8 ("Control erased · ↶ brings it back"));
}

TEST_F (LaneEditorMouse, TheOverviewCentresTheViewOnAFarBeatAndDragsIt)
{
    lanesWith ({ { { 0.0, 0.2f, 0.0f }, { 60.0, 0.8f, 0.0f } } });
    ASSERT_DOUBLE_EQ (ed.songEnd(), 64.0);
    // The overview fits the whole song into 784 units from x = 196, so one of the 64 beats is
    // 12.25 units wide.
    const float perBeat = (1000.0f - 216.0f) / 64.0f;

    // Beat 40 is outside the view of 0 to 16, so the view jumps and centres on it: 8 beats on
    // either side give 32 to 48.
    mouse.press ({ 196.0f + 40.0f * perBeat, 115.0f });
    EXPECT_DOUBLE_EQ (ed.viewStart, 32.0);
    EXPECT_DOUBLE_EQ (ed.viewEnd, 48.0);
    EXPECT_FALSE (ed.follow);
    mouse.drag ({ 196.0f + 48.0f * perBeat, 115.0f });
    EXPECT_DOUBLE_EQ (ed.viewStart, 40.0);
    // This lies past the right end of the overview at 980. The last start that still fits 16 beats
    // is 64 - 16 = 48.
    mouse.drag ({ 990.0f, 115.0f });
    EXPECT_DOUBLE_EQ (ed.viewStart, 48.0) << "the view stops at the song's end";
    EXPECT_DOUBLE_EQ (ed.viewEnd, 64.0);
    mouse.release ({ 990.0f, 115.0f });
}

TEST_F (LaneEditorMouse, ThePressOnTheLaneBarJumpsAndItsDragScrolls)
{
    // Eight lanes are more than fit on screen, so there is something for the bar to scroll.
    r.fill (8);
    mouse.press ({ 970.0f, 700.0f });
    EXPECT_EQ (ed.dragState, LaneEditor::scrollLanes);
    EXPECT_GT (ed.laneScroll, 0.0f);
    // The drag goes far above and then far below the bar, and the scroll has to stop at 0 and at
    // its maximum while the button stays down.
    mouse.drag ({ 970.0f, 100.0f });
    EXPECT_FLOAT_EQ (ed.laneScroll, 0.0f);
    mouse.drag ({ 970.0f, 1300.0f });
    EXPECT_FLOAT_EQ (ed.laneScroll, ed.maxScroll());
    mouse.release ({ 970.0f, 1300.0f });
    EXPECT_EQ (ed.dragState, LaneEditor::idle);
}
