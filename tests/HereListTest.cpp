// The drawer's passage list over a real recorder: which lanes it lists in
// "Here" and "All" mode, the passage following the play head, the erase
// cross, Erase all and its undo, click rules, drag scrolling and the wheel.

#include "autodraw/HereList.h"
#include "support/AutoRecRig.h"
#include "support/SyntheticMouse.h"
#include "support/ThemeReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using testing_support::SyntheticMouse;
using tarven::autodraw::HereList;

namespace
{
using Pts = std::vector<AutoRec::Pt>;

// Drives the list with synthetic mouse and wheel events over a recorder whose lanes are filled by
// hand. A test usually places the play head, picks the mode and calls refresh, then compares rows
// and labels; refresh (true) forces a new snapshot, while refresh (false) takes one when the
// passage or the recorder's version has changed. Clicks are aimed at rectangles the list reports
// or at fixed offsets from its edges. Opened rows come back through onOpen into a vector of these
// records, and erasures are read from the recorder's points and its undo stack.
struct Opened
{
    int lane;
    double from, to;
};

/** Records the wheel events that reach it. */
struct WheelCatcher : juce::Component
{
    // Does not call the base class, so a wheel event ends here and the count equals the number the
    // list passed on.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};

class HereListTest : public ::testing::Test
{
protected:
    HereListTest()
    {
        list.setBounds (0, 0, 226, 522); // as the drawer lays it out
        list.onOpen = [this] (int lane, double from, double to) { opened.push_back ({ lane, from, to }); };
    }

    int lane (const char* id) const { return rig.lane (id); }

    /** The three-lane fixture: "mix" rises from beat 10 to 40, "sortie" holds one
        point at beat 1, "rev_front" (a switch) has only host-clip points at 8 and 24. */
    void threeLanes()
    {
        rig.rec.setPoints (lane ("mix"), { { 10.0, 0.0f, 0.0f }, { 40.0, 1.0f, 0.0f } }, false);
        rig.rec.setPoints (lane ("sortie"), { { 1.0, 0.5f, 0.0f } }, false);
        {
            // Clip points are written straight into the lane, hence the lock and the version
            // raised by hand, which is what tells a plain refresh to reload. The block ends the
            // lock early: juce::SpinLock is not re-entrant, so a later call taking it on this
            // thread would hang.
            const juce::SpinLock::ScopedLockType sl (rig.rec.lock);
            auto& clip = rig.rec.lanes[(size_t) lane ("rev_front")];
            clip.flPts = { { 8.0, 0.0f, 0.0f }, { 24.0, 1.0f, 0.0f } };
            clip.fl = true;
            ++rig.rec.version;
        }
    }

    void headAt (double beat, bool playing = false)
    {
        // Stamps the block with the rig clock's present time, so no time has passed since it and
        // the head stands exactly at the given beat; 31.9 must not drift past 32 into the next
        // passage.
        rig.rec.ppq = beat;
        rig.rec.playing = playing;
        rig.rec.blockMs = rig.clock.now();
        rig.rec.blockSec = 0.0;
    }

    /** The listed lanes, sorted (rows come in the recorder's lane order). */
    std::vector<int> listedLanes() const
    {
        std::vector<int> lanes;
        for (const auto& r : list.rows)
            lanes.push_back (r.lane);
        // Checks the order here, once for every caller. Expected lists go through sorted()
        // instead, because lane numbers are looked up by id and a test names them in whatever
        // order reads best.
        EXPECT_TRUE (std::is_sorted (lanes.begin(), lanes.end()));
        return lanes;
    }

    static std::vector<int> sorted (std::vector<int> v)
    {
        std::sort (v.begin(), v.end());
        return v;
    }

    int rowIndex (const char* id) const
    {
        for (int i = 0; i < (int) list.rows.size(); ++i)
            if (list.rows[(size_t) i].lane == lane (id))
                return i;
        // Means not listed; the value must not reach rowRect or crossRect as an index.
        return -1;
    }

    const HereList::Row& rowOf (const char* id) const
    {
        for (const auto& r : list.rows)
            if (r.lane == lane (id))
                return r;
        ADD_FAILURE() << id << " is not listed";
        // The failure above does not stop the test, so the caller still needs a valid reference; a
        // static empty row outlives the call.
        static const HereList::Row none;
        return none;
    }

    juce::Point<float> centreOf (juce::Rectangle<int> r) const { return r.getCentre().toFloat(); }
    // A point in the bottom strip, (196, 504) at the fixture's size. The same spot erases
    // everything or undoes that erase, depending on what the list holds.
    juce::Point<float> eraseButton() const { return { (float) list.getWidth() - 30.0f, (float) list.getHeight() - 18.0f }; }

    void wheel (juce::Point<float> at, float deltaY)
    {
        // The list is both the event's component and its originator, so the position is already in
        // its own coordinates. A positive deltaY scrolls up.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &list, &list, juce::Time(), at, juce::Time(), 0, false);
        list.mouseWheelMove (e, { 0.0f, deltaY, false, false, false });
    }

    testing_support::AutoRecRig rig;
    testing_support::ThemeReset theme;
    HereList list { rig.rec };
    std::vector<Opened> opened;
};
} // namespace

TEST_F (HereListTest, ListsWhatMovesInThePassageOrEverythingInAllMode)
{
    threeLanes();
    const int mix = lane ("mix"), sortie = lane ("sortie"), clip = lane ("rev_front");
    // A passage is 16 beats, four bars of four, found by rounding the head down: 20 gives [16,
    // 32), and 16 / 4 + 1 makes bar 5 the first one shown. The end is exclusive, so beat 32
    // belongs to bars 9 to 12.
    const struct
    {
        double head;
        bool all, writeSortie;
        std::vector<int> lanes;
        const char* range;
    } cases[] = {
        { 5.0, false, false, { mix, sortie, clip }, "Bars 1 → 4" },   // points inside [0, 16)
        { -3.0, false, false, { mix, sortie, clip }, "Bars 1 → 4" },  // a head before the start counts as 0
        { 20.0, false, false, { mix, clip }, "Bars 5 → 8" },          // mix changes across [16, 32) with no point inside
        { 40.0, false, false, { mix }, "Bars 9 → 12" },               // the point at 40; the clip is flat after 24
        { 50.0, false, false, {}, "Bars 13 → 16" },                   // everything flat
        { 50.0, false, true, { sortie }, "Bars 13 → 16" },            // a lane being written is listed anyway
        { 50.0, true, false, { mix, sortie, clip }, "Whole song" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.head) + (c.all ? " all" : " here"));
        // Writing takes three things together here: the transport playing, the recorder armed and
        // the lane touched. The flag drives all three, so the row for "sortie" appears at beat 50
        // although its one point is at beat 1.
        headAt (c.head, c.writeSortie);
        rig.rec.armed = c.writeSortie;
        rig.rec.touched[(size_t) sortie] = c.writeSortie;
        list.allMode = c.all;
        list.refresh (true);

        EXPECT_EQ (listedLanes(), sorted (c.lanes));
        EXPECT_EQ (list.recordedCount, 3) << "every lane with points or clip points counts";
        EXPECT_EQ (list.rangeText (false), juce::String::fromUTF8 (c.range));
        for (const auto& r : list.rows)
            EXPECT_EQ (r.writing, c.writeSortie && r.lane == sortie);
    }
    rig.rec.touched[(size_t) sortie] = false;
    rig.rec.armed = false;

    // The rows' contents in "All" mode: spans, clip state, stepped switch.
    list.allMode = true;
    list.refresh (true);
    ASSERT_EQ (list.rows.size(), 3u);
    const auto& m = rowOf ("mix");
    EXPECT_EQ (m.name, rig.param ("mix").getName (40));
    EXPECT_DOUBLE_EQ (m.from, 10.0);
    EXPECT_DOUBLE_EQ (m.to, 40.0);
    EXPECT_FALSE (m.flDriven);
    const auto& s = rowOf ("sortie");
    // The point at beat 1 gives 1 - 2 = -1 and 1 + 2 = 3. The row keeps the negative start; it is
    // cut to 0 when a click opens the editor.
    EXPECT_DOUBLE_EQ (s.from, -1.0) << "one point shows over two beats either side";
    EXPECT_DOUBLE_EQ (s.to, 3.0);
    const auto& c = rowOf ("rev_front");
    // Host-clip points stay apart from recorded ones: this lane has two in fl and none in pts, yet
    // it still gets a row and a span.
    EXPECT_TRUE (c.pts.empty());
    EXPECT_EQ (c.fl.size(), 2u);
    EXPECT_TRUE (c.flDriven);
    EXPECT_TRUE (c.stepped);
    EXPECT_DOUBLE_EQ (c.from, 8.0);
    EXPECT_DOUBLE_EQ (c.to, 24.0);

    // Count label: singular for 0 and 1 rows, plural from 2.
    EXPECT_EQ (list.countText (false), "3 controls");
    EXPECT_EQ (list.countText (true), juce::String::fromUTF8 ("3 réglages"));
    list.allMode = false;
    headAt (40.0);
    list.refresh (true);
    EXPECT_EQ (list.countText (false), "1 control");
    headAt (50.0);
    list.refresh (true);
    EXPECT_EQ (list.countText (true), juce::String::fromUTF8 ("0 réglage"));
}

TEST_F (HereListTest, PlayHeadCrossingAPassageReloadsWithoutAVersionChange)
{
    threeLanes();
    headAt (31.9);
    list.refresh (true);
    EXPECT_DOUBLE_EQ (list.passageStart, 16.0);
    EXPECT_DOUBLE_EQ (list.passageEnd, 32.0);
    EXPECT_EQ (list.rangeText (false), juce::String::fromUTF8 ("Bars 5 → 8"));
    EXPECT_EQ (list.rangeText (true), juce::String::fromUTF8 ("Mesures 5 → 8"));
    EXPECT_EQ (listedLanes(), sorted ({ lane ("mix"), lane ("rev_front") }));

    // Kept to show that the reload below comes from the head entering [32, 48), not from a change
    // in the recorder.
    const int version = rig.rec.version.load();
    headAt (32.0);
    list.refresh (false);
    EXPECT_EQ (rig.rec.version.load(), version);
    EXPECT_DOUBLE_EQ (list.passageStart, 32.0);
    EXPECT_EQ (list.rangeText (false), juce::String::fromUTF8 ("Bars 9 → 12"));
    EXPECT_EQ (listedLanes(), (std::vector<int> { lane ("mix") })) << "the snapshot was taken again";

    // Within the passage a plain refresh keeps the private snapshot, even if
    // the lanes changed without the recorder's counter (which never happens).
    list.rows.clear();
    headAt (35.0);
    list.refresh (false);
    EXPECT_TRUE (list.rows.empty());
    // The counter moving reloads it.
    rig.rec.setPoints (lane ("sortie"), { { 33.0, 0.2f, 0.0f } }, false);
    list.refresh (false);
    EXPECT_EQ (listedLanes(), sorted ({ lane ("mix"), lane ("sortie") }));
}

TEST_F (HereListTest, EraseAllIsOneUndoStepAndUndoRestoresEveryLane)
{
    threeLanes();
    list.allMode = true;
    list.refresh (true);
    const auto mixBefore = rig.points ("mix");
    const auto sortieBefore = rig.points ("sortie");
    // Later checks are relative to this size, so they hold whatever steps filling the lanes may
    // have left on the stack.
    const auto undoBefore = rig.rec.undo.size();

    // Neither a right-click nor a press elsewhere that ends on it erases.
    SyntheticMouse mouse (list);
    mouse.click (eraseButton(), SyntheticMouse::right());
    // Pressed on the advanced view button and released on Erase all: the click has to start and
    // end on the same target to count.
    mouse.press ({ 20.0f, (float) list.getHeight() - 18.0f });
    mouse.release (eraseButton());
    EXPECT_EQ (list.recordedCount, 3);
    EXPECT_EQ (rig.rec.undo.size(), undoBefore);

    mouse.click (eraseButton());
    EXPECT_EQ (rig.rec.undo.size(), undoBefore + 1) << "one step for the whole erase";
    EXPECT_TRUE (rig.points ("mix").empty());
    EXPECT_TRUE (rig.points ("sortie").empty());
    EXPECT_TRUE (rig.clipPoints ("rev_front").empty());
    // The erase covers the host clip's points and its hold on the lane as well as recorded moves,
    // which is why "rev_front" goes too.
    EXPECT_FALSE (rig.hostDriven ("rev_front"));
    EXPECT_FALSE (rig.rec.hasData.load());
    EXPECT_TRUE (rig.rec.lanesData().empty()) << "no lane stays listed";
    EXPECT_EQ (list.recordedCount, 0);
    EXPECT_TRUE (list.rows.empty());

    mouse.click (eraseButton()); // now "↶ Undo"
    EXPECT_EQ (rig.rec.undo.size(), undoBefore);
    EXPECT_EQ (rig.points ("mix").size(), mixBefore.size());
    EXPECT_EQ (rig.points ("sortie").size(), sortieBefore.size());
    EXPECT_DOUBLE_EQ (rig.points ("mix").back().pos, 40.0);
    EXPECT_TRUE (rig.rec.hasData.load());
    // Undo brings back the recorded points of "mix" and "sortie". The clip points of "rev_front"
    // do not return, so that lane stays off the list even in "All" mode.
    EXPECT_EQ (listedLanes(), sorted ({ lane ("mix"), lane ("sortie") }));

    // Nothing recorded and nothing to undo: the area does nothing.
    rig.rec.clearAll();
    // With a step left on the stack the same area would act as Undo, so the stack has to be
    // emptied too before the click can be shown to do nothing.
    rig.rec.undo.clear();
    list.refresh (true);
    const int version = rig.rec.version.load();
    mouse.click (eraseButton());
    EXPECT_EQ (rig.rec.version.load(), version);
    EXPECT_TRUE (rig.rec.redo.empty());
}

TEST_F (HereListTest, EraseCrossRemovesOneLaneAsOneStepOnAPlainClickOnIt)
{
    threeLanes();
    list.allMode = true;
    list.refresh (true);
    const auto undoBefore = rig.rec.undo.size();
    SyntheticMouse mouse (list);

    // Right-click, or pressed on another row's cross, does nothing.
    const int target = rowIndex ("sortie"), other = rowIndex ("mix");
    mouse.click (centreOf (list.crossRect (target)), SyntheticMouse::right());
    // Pressing on the cross of "mix" and releasing on that of "sortie" must erase neither lane,
    // hence three rows and an unchanged undo stack.
    mouse.press (centreOf (list.crossRect (other)));
    mouse.release (centreOf (list.crossRect (target)));
    EXPECT_EQ (list.rows.size(), 3u);
    EXPECT_EQ (rig.rec.undo.size(), undoBefore);

    mouse.click (centreOf (list.crossRect (target)));
    EXPECT_EQ (rig.rec.undo.size(), undoBefore + 1);
    EXPECT_TRUE (rig.points ("sortie").empty());
    EXPECT_EQ (listedLanes(), sorted ({ lane ("mix"), lane ("rev_front") }));
    EXPECT_TRUE (opened.empty()) << "the cross does not open the row";

    // The gap between rows hits nothing.
    const auto gap = juce::Point<float> (40.0f, (float) list.rowRect (0).getBottom() + 1.0f);
    mouse.click (gap);
    EXPECT_TRUE (opened.empty());
}

TEST_F (HereListTest, RowClickOpensTheEditorOnTheLaneAndAWholeBarSpan)
{
    threeLanes();
    SyntheticMouse mouse (list);
    // In "All" mode the lane's span is widened to bar lines, four beats apart: 10 goes down to 8
    // and 40 stays. For "sortie", -1 to 3 is cut at 0, and the end is then pushed out to 16 to
    // reach the minimum length.
    const struct
    {
        bool all;
        double head;
        const char* id;
        double from, to;
    } cases[] = {
        { false, 20.0, "mix", 16.0, 32.0 },     // the passage
        { true, 20.0, "mix", 8.0, 40.0 },       // 10..40 in whole bars
        { true, 20.0, "sortie", 0.0, 16.0 },    // -1..3: never before 0, still 16 beats
        { true, 20.0, "rev_front", 8.0, 24.0 }, // 8..24, exactly 16 beats
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + (c.all ? " all" : " here"));
        headAt (c.head);
        list.allMode = c.all;
        list.refresh (true);
        const int row = rowIndex (c.id);
        ASSERT_GE (row, 0);

        opened.clear();
        // Trimming 40 units off the right moves the centre left, away from the erase cross, which
        // would take the click for itself.
        mouse.click (centreOf (list.rowRect (row).withTrimmedRight (40)), SyntheticMouse::right());
        EXPECT_TRUE (opened.empty());
        mouse.click (centreOf (list.rowRect (row).withTrimmedRight (40)));
        ASSERT_EQ (opened.size(), 1u);
        EXPECT_EQ (opened[0].lane, lane (c.id));
        EXPECT_DOUBLE_EQ (opened[0].from, c.from);
        EXPECT_DOUBLE_EQ (opened[0].to, c.to);
    }

    // The advanced view opens on no lane over the passage; tabs switch the mode.
    opened.clear();
    headAt (20.0);
    mouse.click ({ 40.0f, (float) list.getHeight() - 18.0f });
    ASSERT_EQ (opened.size(), 1u);
    // -1 stands for no lane. The list is still in "All" mode from the last case, yet the span is
    // the passage around beat 20, not the whole song.
    EXPECT_EQ (opened[0].lane, -1);
    EXPECT_DOUBLE_EQ (opened[0].from, 16.0);
    EXPECT_DOUBLE_EQ (opened[0].to, 32.0);
    mouse.click ({ (float) list.getWidth() - 70.0f, 10.0f });
    EXPECT_FALSE (list.allMode);
    mouse.click ({ (float) list.getWidth() - 20.0f, 10.0f });
    EXPECT_TRUE (list.allMode);
    EXPECT_EQ (list.rows.size(), 3u);
}

TEST_F (HereListTest, DragOfFourUnitsScrollsWhileThreeUnitsStillOpensTheRow)
{
    // Twelve lanes: more rows than the viewport holds.
    int firstLane = -1;
    for (int i = 0, n = 0; n < 12 && i < (int) rig.rec.lanes.size(); ++i, ++n)
    {
        // First points run from beat 4 to 15 and the last is at 30 in each lane. Lane 0 is filled
        // first and becomes row 0, the one opened further down.
        rig.rec.setPoints (i, { { 4.0 + n, 0.2f, 0.0f }, { 30.0, 0.9f, 0.0f } }, false);
        firstLane = firstLane < 0 ? i : firstLane;
    }
    list.allMode = true;
    list.refresh (true);
    ASSERT_EQ (list.rows.size(), 12u);
    ASSERT_TRUE (list.scrollable());
    EXPECT_EQ (list.crossRect (0).getRight(), list.view.getRight() - 10) << "the cross leaves room for the scroll bar";

    SyntheticMouse mouse (list);
    // Set directly to a middle position so that a drag has room both ways. Moving the pointer up
    // by 4 adds 4, to 24: the rows follow the pointer.
    list.scroll = 20.0f;
    mouse.dragBy ({ 60.0f, 80.0f }, { 0.0f, -4.0f });
    EXPECT_FLOAT_EQ (list.scroll, 24.0f);
    EXPECT_TRUE (opened.empty()) << "a drag of 4 units only scrolls";

    list.scroll = 0.0f;
    // y = 77 is where the next drag ends, 80 - 3. It must still be over row 0, or the release
    // would not count as a click on that row.
    const int row = list.rowAt ({ 60, 77 });
    ASSERT_EQ (row, 0);
    mouse.dragBy ({ 60.0f, 80.0f }, { 0.0f, -3.0f });
    EXPECT_FLOAT_EQ (list.scroll, 0.0f);
    ASSERT_EQ (opened.size(), 1u) << "a smaller movement is a click";
    EXPECT_EQ (opened[0].lane, firstLane);
    EXPECT_DOUBLE_EQ (opened[0].from, 4.0);
    // The lane's last point is at beat 30, rounded up to the bar line at 32. The span from 4 is 28
    // beats, so the 16-beat minimum plays no part.
    EXPECT_DOUBLE_EQ (opened[0].to, 32.0);

    // Dragging stops at both ends.
    mouse.dragBy ({ 60.0f, 300.0f }, { 0.0f, -2000.0f });
    EXPECT_FLOAT_EQ (list.scroll, list.maxScroll());
    mouse.dragBy ({ 60.0f, 100.0f }, { 0.0f, 2000.0f });
    EXPECT_FLOAT_EQ (list.scroll, 0.0f);
    EXPECT_EQ (opened.size(), 1u);
}

TEST_F (HereListTest, WheelScrollsUntilTheLimitThenReachesTheParent)
{
    for (int i = 0; i < 12; ++i)
        rig.rec.setPoints (i, { { 1.0 + i, 0.1f, 0.0f }, { 10.0, 0.7f, 0.0f } }, false);
    WheelCatcher parent;
    parent.setBounds (0, 0, 300, 600);
    // Makes the catcher the list's parent, which is where JUCE sends a wheel event that a
    // component hands on.
    parent.addAndMakeVisible (list);
    list.allMode = true;
    list.refresh (true);
    ASSERT_TRUE (list.scrollable());

    const juce::Point<float> inside { 60.0f, 200.0f };
    wheel (inside, 0.25f); // up, at the top already
    EXPECT_EQ (parent.wheels, 1);
    EXPECT_FLOAT_EQ (list.scroll, 0.0f);

    wheel (inside, -0.25f); // down: 0.25 x 8 rows
    EXPECT_EQ (parent.wheels, 1);
    // 0.25 x 8 is two rows, and 108 / 2 puts rows 54 units apart. The min covers a list too short
    // to scroll that far.
    EXPECT_FLOAT_EQ (list.scroll, std::min (108.0f, list.maxScroll()));

    wheel (inside, -10.0f);
    EXPECT_FLOAT_EQ (list.scroll, list.maxScroll());
    wheel (inside, -0.25f); // at the bottom
    // The count goes from 1 to 2 for this event alone: the oversized wheel before it was cut at
    // the limit but still moved the rows, so it was not passed on.
    EXPECT_EQ (parent.wheels, 2);

    wheel ({ 60.0f, 10.0f }, 0.25f); // outside the viewport
    EXPECT_EQ (parent.wheels, 3);
    EXPECT_FLOAT_EQ (list.scroll, list.maxScroll());

    // A list that does not scroll passes every wheel on.
    rig.rec.clearAll();
    rig.rec.setPoints (0, { { 1.0, 0.1f, 0.0f } }, false);
    list.refresh (true);
    ASSERT_FALSE (list.scrollable());
    wheel (inside, -0.25f);
    EXPECT_EQ (parent.wheels, 4);
}

TEST_F (HereListTest, HoverTellsWhatAClickWouldDoInTheWindowsLanguage)
{
    threeLanes();
    list.allMode = true;
    list.refresh (true);
    const int clipRow = rowIndex ("rev_front"), mixRow = rowIndex ("mix");
    const auto h = (float) list.getHeight(), w = (float) list.getWidth();
    // The last two cases expect an empty tooltip and follow ones that set a text, so they also
    // show that leaving a target clears the old one.
    const struct
    {
        juce::Point<float> at;
        const char* en;
        const char* fr;
    } cases[] = {
        { centreOf (list.crossRect (mixRow)), "Erases this control's moves (can be undone).",
          "Efface les mouvements de ce réglage (annulable)." },
        { centreOf (list.rowRect (mixRow).withTrimmedRight (40)), "Click: edit this move in the advanced view.",
          "Clic : régler ce mouvement dans la vue avancée." },
        { centreOf (list.rowRect (clipRow).withTrimmedRight (40)),
          "An FL automation clip drives this control: it comes before what is recorded here. Click: open the advanced view.",
          "Un clip d'automation de FL pilote ce réglage : il passe avant ce qui est enregistré ici. Clic : ouvrir la vue avancée." },
        { { 40.0f, h - 18.0f },
          "Opens the timeline of recorded effects over the plugin: move, add, erase points, snapped to the grid.",
          "Ouvre la timeline des effets enregistrés par-dessus le plugin : déplace, ajoute, efface les points, aimantés sur la grille." },
        { { w - 70.0f, 10.0f }, "The controls recorded in the 4-bar passage you are in.",
          "Les réglages enregistrés dans le passage de 4 mesures où tu es." },
        { { w - 20.0f, 10.0f }, "Every control recorded in the song.", "Tous les réglages enregistrés dans le morceau." },
        { { w - 30.0f, h - 18.0f }, "", "" },
        { { 40.0f, 30.0f }, "", "" },
    };
    // The rows were loaded before the language is set, so the text has to be chosen on hover
    // rather than stored with the snapshot.
    for (const char* language : { "en", "fr" })
    {
        ::setenv ("TARVEN_LANG", language, 1);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.en);
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), c.at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &list, &list, juce::Time(), c.at, juce::Time(), 0, false);
            list.mouseMove (e);
            EXPECT_EQ (list.getTooltip(), juce::String::fromUTF8 (language[0] == 'f' ? c.fr : c.en));
        }
    }
    ::unsetenv ("TARVEN_LANG");
}

TEST_F (HereListTest, ScrollBarJumpsToAPressAndDragsByTheTrackRatio)
{
    for (int i = 0; i < 20; ++i)
        rig.rec.setPoints (i, { { 1.0 + i, 0.1f, 0.0f }, { 10.0, 0.7f, 0.0f } }, false);
    list.allMode = true;
    list.refresh (true);
    ASSERT_TRUE (list.scrollable());
    const auto& v = list.view;
    const float m = list.maxScroll();
    const float vh = (float) v.getHeight();
    // Mirrors the scroll bar's geometry: 2 units of margin at both ends, a thumb in proportion to
    // the visible share but at least 24 long, and track as the distance left to travel. For a view
    // of 404 over 1010 units of content the thumb is 404 x 400 / 1010 = 160 and the track 240.
    const float length = std::max (vh * (vh - 4.0f) / (float) list.contentHeight(), 24.0f), track = vh - 4.0f - length;
    const float barX = (float) v.getRight() - 4.0f;
    SyntheticMouse mouse (list);

    // A press on the track below the thumb centres the thumb there.
    const float y = (float) v.getY() + 2.0f + track / 2.0f + length / 2.0f;
    mouse.click ({ barX, y });
    EXPECT_NEAR (list.scroll, m / 2.0f, 1.0f);
    EXPECT_TRUE (opened.empty());

    // Dragging the thumb moves the rows by content per track unit.
    list.scroll = 0.0f;
    mouse.dragBy ({ barX, (float) v.getY() + 10.0f }, { 0.0f, track / 4.0f });
    EXPECT_NEAR (list.scroll, m / 4.0f, 1.0f);
    // Starts with the rows a quarter of the way down; 5000 is far beyond the track, so the result
    // must be the limit wherever the press lands on the bar.
    mouse.dragBy ({ barX, (float) v.getY() + 10.0f }, { 0.0f, 5000.0f });
    EXPECT_FLOAT_EQ (list.scroll, m);
    EXPECT_TRUE (opened.empty()) << "the scroll bar never opens a row";
}
