// The timeline editor's whole operations and the clipboards every editor of
// the process shares, with the recorder's lanes and undo stack before and after.

#include "autodraw/PointMath.h"
#include "core/Processor.h"
#include "support/PointEditRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using Pt = AutoRec::Pt;
using tarven::autodraw::LaneEditor;
using testing_support::PointEditRig;
using testing_support::positions;
using testing_support::samePoints;
using testing_support::values;

// Positions step by 0.25 beat and values rise evenly from 0 to 1, so every inner point lies on one
// straight line. The count must be at least 2, because a count of 1 divides 0 by 0. ramp (4) gives
// positions 0, 0.25, 0.5 and 0.75 with values 0, 1/3, 2/3 and 1.
std::vector<Pt> ramp (int count)
{
    std::vector<Pt> pts;
    for (int i = 0; i < count; ++i)
        pts.push_back ({ i * 0.25, (float) i / (float) (count - 1), 0.0f });
    return pts;
}

// Gives the raw shape numbers in point order. In the cases below hold is stored as 5, smooth as 3
// and single as 0.
std::vector<float> shapes (const std::vector<Pt>& pts)
{
    std::vector<float> out;
    for (const auto& p : pts)
        out.push_back (p.shape);
    return out;
}

// Marks both ends before rdp runs, since rdp is handed the inner stretch to decide on and writes
// its verdicts into the same flags. The points must not be empty: front() and size() - 1 have no
// meaning then.
std::vector<char> keptBy (const std::vector<Pt>& pts, float tolerance)
{
    std::vector<char> keep (pts.size(), 0);
    keep.front() = keep.back() = 1;
    LaneEditor::rdp (pts, 0, pts.size() - 1, tolerance, keep);
    return keep;
}

TEST (LaneEditorOperations, SetShapeActsOnThePointTheSelectionOrTheWholeLine)
{
    // A point of -1 stands for no point in particular. A point inside the selection changes the
    // whole selection, a point outside it changes alone, and without either the whole line
    // changes.
    struct Case
    {
        std::vector<uint8_t> selection;
        int point;
        AutoRec::Shape shape;
        std::vector<float> expected;
    };
    const Case cases[] = {
        { { 0, 1, 1, 0 }, 2, AutoRec::Shape::hold, { 0, 5, 5, 0 } },
        { { 0, 1, 0, 0 }, 2, AutoRec::Shape::hold, { 0, 0, 5, 0 } },
        { { 0, 0, 0, 0 }, -1, AutoRec::Shape::smooth, { 3, 3, 3, 3 } },
        { { 1, 0, 0, 1 }, -1, AutoRec::Shape::hold, { 5, 0, 0, 5 } },
        { { 1, 1, 1, 1 }, 1, AutoRec::Shape::single, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        PointEditRig r;
        auto pts = ramp (4);
        // The single case expects zeros, so it starts from shape 3. Starting from 0 it would pass
        // even if setShape did nothing.
        for (auto& p : pts)
            p.shape = c.shape == AutoRec::Shape::single ? 3.0f : 0.0f;
        r.put ("mix", pts);
        r.editor.selectLane (r.lane ("mix"), false);
        // Flags are written straight into the editor, one per point of the lane, after selectLane
        // has made the lane current. In the other order selectLane could replace them.
        r.editor.selected = c.selection;
        r.editor.setShape (r.lane ("mix"), c.point, c.shape);
        EXPECT_EQ (shapes (r.points ("mix")), c.expected) << c.point;
        EXPECT_EQ (r.editor.selected, c.selection) << "the count is unchanged, so the selection stays";
    }

    // Another lane's selection does not spread to this one.
    PointEditRig r;
    r.put ("mix", ramp (4));
    r.put ("rev_mix", ramp (4));
    // Passing true selects all points of the lane. Both lanes have four points, so flags wrongly
    // applied across lanes would fit and show up as four changed shapes instead of one.
    r.editor.selectLane (r.lane ("rev_mix"), true);
    r.editor.setShape (r.lane ("mix"), 1, AutoRec::Shape::hold);
    EXPECT_EQ (shapes (r.points ("mix")), (std::vector<float> { 0, 5, 0, 0 }));
}

TEST (LaneEditorOperations, RdpDropsWhatLiesWithinTheToleranceAndSplitsAtTheEarliestWorstPoint)
{
    // The middle point lies exactly the tolerance away from the line and is dropped, so the limit
    // itself counts as within. At 0.007 in the next check it is kept.
    EXPECT_EQ (keptBy ({ { 0, 0.0f, 0 }, { 1, 0.006f, 0 }, { 2, 0.0f, 0 } }, 0.006f), (std::vector<char> { 1, 0, 1 }));
    EXPECT_EQ (keptBy ({ { 0, 0.0f, 0 }, { 1, 0.007f, 0 }, { 2, 0.0f, 0 } }, 0.006f), (std::vector<char> { 1, 1, 1 }));
    // Points 1 and 2 both lie 0.1 off the line, and the tie goes to point 1. From there to the end
    // the line passes 0.05 at point 2, which is within 0.06, so point 2 goes. A split at point 2
    // would give 1, 0, 1, 1 instead.
    EXPECT_EQ (keptBy ({ { 0, 0.0f, 0 }, { 1, 0.1f, 0 }, { 2, 0.1f, 0 }, { 3, 0.0f, 0 } }, 0.06f), (std::vector<char> { 1, 1, 0, 1 }));

    // Whatever it drops lies within the tolerance of the line between the kept points around it.
    std::mt19937 random (7);
    // The noise reaches more than three times the tolerance of 0.006, so the result has both kept
    // and dropped points to check.
    std::uniform_real_distribution<float> noise (-0.02f, 0.02f);
    std::vector<Pt> wobbly;
    for (int i = 0; i < 2000; ++i)
        wobbly.push_back ({ i * 0.1, juce::jlimit (0.0f, 1.0f, 0.5f + 0.4f * std::sin ((float) i * 0.01f) + noise (random)), 0.0f });
    const auto keep = keptBy (wobbly, 0.006f);
    // Index of the last kept point. The walk closes a stretch at each kept point, so it covers
    // every dropped one only because keptBy marks the last point too.
    size_t left = 0;
    for (size_t i = 1; i < wobbly.size(); ++i)
    {
        if (keep[i] == 0)
            continue;
        for (size_t j = left + 1; j < i; ++j)
        {
            // How far point j lies between its two kept neighbours, from 0 to 1. The distance is
            // measured in value at the same beat, not at right angles to the line.
            const auto f = (wobbly[j].pos - wobbly[left].pos) / (wobbly[i].pos - wobbly[left].pos);
            const auto line = wobbly[left].value + (float) f * (wobbly[i].value - wobbly[left].value);
            // The extra 1e-6 covers rounding, as the line is computed here separately from rdp.
            // ASSERT stops at the first bad point instead of reporting up to 2000.
            ASSERT_LE (std::abs (wobbly[j].value - line), 0.006f + 1e-6f) << j;
        }
        left = i;
    }
}

TEST (LaneEditorOperations, RdpNeedsNoDeepStack)
{
    // Swings that grow to the right make every split the last point but one,
    // so a split that recursed into its left part would go one level deeper
    // per point. On a thread with a small stack that would overflow.
    const int n = 4000;
    // Points alternate around 0.5 and stand i / 8000 away from it: 0.125 at i = 1000, almost 0.5
    // at the last one.
    std::vector<Pt> swings;
    for (int i = 0; i < n; ++i)
        swings.push_back ({ (double) i, 0.5f + ((i % 2) != 0 ? 0.5f : -0.5f) * (float) i / (float) n, 0.0f });

    // Runs rdp on a thread that asks for 64 KiB of stack. The points are held by reference and
    // must outlive the thread, while the flags stay in the thread object to be read after it ends.
    struct SmallStack : juce::Thread
    {
        explicit SmallStack (const std::vector<Pt>& p) : juce::Thread ("rdp", 64 * 1024), pts (p) {}
        void run() override { keep = keptBy (pts, 0.006f); }
        const std::vector<Pt>& pts;
        std::vector<char> keep;
    } thread (swings);
    ASSERT_TRUE (thread.startThread());
    // The flags are written by the other thread, so they may be read only once it has exited. A
    // failed wait must end the test here.
    ASSERT_TRUE (thread.waitForThreadToExit (60000));
    // Nearly every swing has to survive, which shows that the splits really happened. Only at the
    // left end, where up to i = 48 the points lie within 0.006 of the middle, may some go.
    EXPECT_GT (std::count (thread.keep.begin(), thread.keep.end(), 1), n * 9 / 10);
}

// Compares the two curves as they play, by sampling both every 1/256 beat, so bends between points
// count as well as the points. The step is a power of two and adds up without rounding error, so a
// whole-beat end is sampled too.
float worstGap (const std::vector<Pt>& a, const std::vector<Pt>& b, double from, double to)
{
    float worst = 0.0f;
    for (double t = from; t <= to; t += 1.0 / 256.0)
        worst = std::max (worst, std::abs (AutoRec::valueAtPts (a, false, t) - AutoRec::valueAtPts (b, false, t)));
    return worst;
}

TEST (LaneEditorOperations, SimplifyKeepsTheCurve)
{
    PointEditRig r;
    r.put ("mix", ramp (100));
    r.put ("dly_on", { { 0, 0.0f, 0 }, { 1, 0.0f, 0 }, { 2, 1.0f, 0 }, { 3, 1.0f, 0 }, { 4, 1.0f, 0 }, { 5, 0.0f, 0 } });
    // With lane -1 no lane is selected, and simplify then works on every lane. The notice adds
    // them up: 100 + 6 points before, 2 + 3 after.
    r.editor.selectLane (-1, false);
    r.editor.simplify();
    EXPECT_EQ (positions (r.points ("mix")), (std::vector<double> { 0.0, 99 * 0.25 }));
    // On the switch lane the points at 1, 3 and 4 repeat the value before them and go, while 2 and
    // 5 change it and stay. A plain straight-line test would keep the point at 1, which is 0.5 off
    // the line from 0 to 2.
    EXPECT_EQ (positions (r.points ("dly_on")), (std::vector<double> { 0, 2, 5 }));
    EXPECT_EQ (r.editor.toastText, juce::String::fromUTF8 ("Simplified: 106 → 5 points · ↶ to go back"));

    // A hold in the middle of a rising line is no straight line.
    const std::vector<Pt> hold { { 0, 0.0f, 0 }, { 1, 0.5f, 5 }, { 2, 1.0f, 0 } };
    // The middle value of 0.5 is exactly on the line from 0 to 1, so a test of values alone would
    // drop the point and lose its hold.
    r.put ("mix", hold);
    r.editor.selectLane (r.lane ("mix"), true);
    r.editor.simplify();
    EXPECT_TRUE (samePoints (r.points ("mix"), hold));
    // The selection is cleared even though no point went; all three were selected before.
    EXPECT_EQ (r.editor.selected, std::vector<uint8_t> (3, 0));

    // Holds, S-curves and bends among points on straight lines.
    std::vector<Pt> mixed;
    // In each run of 16 points, number 3 is a hold, 9 an S-curve and 12 a bend, and the rest are
    // straight. The factor 0.98 adds a ripple of at most 0.008, close to the tolerance, so some
    // points can go and others cannot.
    for (int i = 0; i <= 64; ++i)
    {
        const float shape = i % 16 == 3 ? 5.0f : (i % 16 == 9 ? 3.0f : (i % 16 == 12 ? 0.6f : 0.0f));
        mixed.push_back ({ i * 0.5, 0.5f + 0.4f * std::sin ((float) i * 0.3f) * (i % 5 == 0 ? 1.0f : 0.98f), shape });
    }
    r.put ("mix", mixed);
    r.editor.simplify();
    const auto thinned = r.points ("mix");
    EXPECT_LT (thinned.size(), mixed.size());
    // The curves are compared along their whole length, 64 * 0.5 = 32 beats, because between
    // shaped points a check against straight lines would say nothing.
    EXPECT_LE (worstGap (mixed, thinned, 0.0, 32.0), 0.006f + 1e-6f);

    // Two points stay two, and count in the notice.
    r.put ("mix", ramp (2));
    r.editor.simplify();
    EXPECT_EQ (r.points ("mix").size(), 2u);
    // Only the selected lane is counted: the three points left on the switch lane are not in the
    // notice.
    EXPECT_EQ (r.editor.toastText, juce::String::fromUTF8 ("Simplified: 2 → 2 points · ↶ to go back"));
}

TEST (LaneEditorOperations, SimplifyThinsAMillionPoints)
{
    PointEditRig r;
    std::vector<Pt> many;
    many.reserve (1000000);
    // A slow sine of about 16 full swings over 1000 beats. Neighbours differ very little, so
    // nearly all points can go.
    for (int i = 0; i < 1000000; ++i)
        many.push_back ({ i * 0.001, 0.5f + 0.45f * std::sin ((float) i * 0.0001f), 0.0f });
    r.put ("mix", many);
    r.editor.selectLane (r.lane ("mix"), false);
    r.editor.simplify();
    const auto thinned = r.points ("mix");
    EXPECT_LT (thinned.size(), 2000u);
    // Sampling ends at beat 999, short of the last point at 999.999, so both curves are defined
    // over the whole range.
    EXPECT_LE (worstGap (many, thinned, 0.0, 999.0), 0.006f + 1e-5f);
}

TEST (LaneEditorOperations, DeletePointsSkipsIndicesOutOfRange)
{
    PointEditRig r;
    r.put ("mix", ramp (6));
    r.editor.selectLane (r.lane ("mix"), true);
    // The indices come unsorted and count in the lane as it was before the edit. Of 0, 0.25, 0.5,
    // 0.75, 1.0 and 1.25, numbers 5 and 1 go, and 99 matches nothing.
    r.editor.deletePoints (r.lane ("mix"), { 5, 1, 99 });
    EXPECT_EQ (positions (r.points ("mix")), (std::vector<double> { 0.0, 0.5, 0.75, 1.0 }));
    // All six points were selected; afterwards the flags are cleared and their number matches the
    // four points left.
    EXPECT_EQ (r.editor.selected, std::vector<uint8_t> (4, 0));

    r.editor.selected = { 1, 0, 0, 1 };
    r.editor.deleteSelection();
    EXPECT_EQ (positions (r.points ("mix")), (std::vector<double> { 0.5, 0.75 }));

    // The recorder's version is compared because an edit without effect must not write at all,
    // which equal points alone would not show.
    const auto version = r.rig.rec.version.load();
    r.editor.deleteSelection();  // nothing selected
    EXPECT_EQ (r.rig.rec.version.load(), version);
}

TEST (LaneEditorOperations, PasteOverwritesTheSpanItCoversAndSelectsWhatItPasted)
{
    PointEditRig r;
    // Positions, values and shapes all differ, so the checks after the paste can tell which copied
    // point ended up where.
    r.put ("mix", { { 8, 0.2f, 5 }, { 9, 0.4f, 0 }, { 10.5, 0.6f, 3 }, { 12, 0.9f, 0 } });
    r.editor.selectLane (r.lane ("mix"), false);
    r.editor.selected = { 1, 1, 1, 0 };
    r.editor.copySel();
    EXPECT_EQ (r.editor.toastText, "Copied: 3 points");
    // The end of the selection is the position of its last selected point, not of the lane's last
    // point at 12.
    EXPECT_EQ (r.editor.selEnd(), 10.5);

    r.put ("mix", { { 12, 0.9f, 0 }, { 16, 0.1f, 0 }, { 17.5, 0.1f, 0 }, { 18.5, 0.1f, 0 }, { 19, 0.1f, 0 } });
    // The copied points keep their distances of 0, 1 and 2.5 beats from the first and land on 16,
    // 17 and 18.5. Both ends of that span count, so the old points at 16, 17.5 and 18.5 go, while
    // 12 and 19 stay.
    r.editor.paste (16.0);
    const auto pts = r.points ("mix");
    EXPECT_EQ (positions (pts), (std::vector<double> { 12, 16, 17, 18.5, 19 }));
    EXPECT_EQ (values (pts), (std::vector<float> { 0.9f, 0.2f, 0.4f, 0.6f, 0.1f }));
    EXPECT_EQ (shapes (pts), (std::vector<float> { 0, 5, 0, 3, 0 }));
    EXPECT_EQ (r.editor.selected, (std::vector<uint8_t> { 0, 1, 1, 1, 0 }));
    // Bars and beats count from 1 with four beats to a bar, so beat 16 is the first beat of bar 5.
    EXPECT_EQ (r.editor.toastText, "Pasted at bar 5.1");

    // At the stopped play head, snapped within 8 units of a grid beat.
    r.rig.blockAt (5.9, false);
    // A mouse position outside the lanes leaves the play head to decide where a paste without a
    // beat of its own goes.
    r.editor.mousePos = { -1, -1 };
    r.editor.paste (-1.0);
    // The expected beat is 6.0: 5.9 is 0.1 beat away from it, which is 4.8 units at 48 units a
    // beat.
    EXPECT_EQ (positions (r.points ("mix")).front(), 5.9 - 5.9 + 6.0);

    // With the mouse over the lanes, at the beat under it.
    r.editor.mousePos = { (int) r.editor.xOf (2.0), 300 };
    r.editor.paste (-1.0);
    EXPECT_EQ (positions (r.points ("mix")).front(), 2.0);

    // Nothing selected: the clipboard empties and a paste does nothing.
    r.editor.selected.assign (r.editor.selected.size(), 0);
    r.editor.copySel();
    EXPECT_TRUE (LaneEditor::clip().empty());
    EXPECT_EQ (r.editor.selEnd(), -1.0);
    // Read after the copy, so the comparison covers the paste alone.
    const auto version = r.rig.rec.version.load();
    r.editor.paste (0.0);
    EXPECT_EQ (r.rig.rec.version.load(), version);
}

TEST (LaneEditorOperations, CopiedValueCrossesControlsByMeaningOrByPlace)
{
    PointEditRig r;
    const float value = 0.7501f;  // reads "6.0 dB" on the output, which means 0.75
    r.put ("sortie", { { 0, value, 0 } });
    r.put ("rev_duck", ramp (2));
    r.put ("mix", ramp (2));
    // copyValue takes a row of the editor and a point index, while copiedFor below takes a lane
    // number of the recorder.
    r.editor.copyValue (r.row ("sortie"), 0);
    ASSERT_TRUE (LaneEditor::copied().has);
    EXPECT_EQ (LaneEditor::copied().text, "6.0 dB");
    EXPECT_TRUE (r.editor.toastText.startsWith ("Value copied: 6.0 dB"));

    EXPECT_EQ (r.editor.copiedFor (r.lane ("sortie")), value) << "the same control takes the value itself";
    // The text is read on the receiving control's own scale, which runs from 0 to 18 dB, so 6 dB
    // lands at a third. The raw 0.7501 would mean about 13.5 dB there.
    EXPECT_NEAR (r.editor.copiedFor (r.lane ("rev_duck")), 6.0f / 18.0f, 1e-4) << "another dB control reads the text";
    EXPECT_EQ (r.editor.copiedFor (r.lane ("mix")), value) << "a percentage falls back to the place in the range";
    // Lane numbers outside the recorder's lanes, below or above, give the raw value instead of
    // reading past the list.
    EXPECT_EQ (r.editor.copiedFor (-1), value);
    EXPECT_EQ (r.editor.copiedFor (100000), value);

    r.editor.copyValue (r.row ("sortie"), 5);  // no such point: the copy stays
    EXPECT_EQ (LaneEditor::copied().value, value);
}

TEST (LaneEditorOperations, SetValueActsOnTheSelectionOfTheSelectedLane)
{
    PointEditRig r;
    r.put ("mix", ramp (5));
    r.editor.selectLane (r.lane ("mix"), false);
    r.editor.selected = { 1, 0, 1, 0, 1 };
    // Point 2 is part of the selection, so points 0, 2 and 4 all take the value.
    r.editor.setValue (r.lane ("mix"), 2, 0.33f);
    EXPECT_EQ (values (r.points ("mix")), (std::vector<float> { 0.33f, 0.25f, 0.33f, 0.75f, 0.33f }));
    EXPECT_EQ (r.editor.selected, (std::vector<uint8_t> { 1, 0, 1, 0, 1 }));
    EXPECT_TRUE (r.editor.toastText.startsWith ("Value set: "));

    // Point 1 is not selected and changes alone. The value 1.7 is limited to 1.0, and the
    // selection stays as it was.
    r.editor.setValue (r.lane ("mix"), 1, 1.7f);
    EXPECT_EQ (values (r.points ("mix")), (std::vector<float> { 0.33f, 1.0f, 0.33f, 0.75f, 0.33f }));
    EXPECT_EQ (r.editor.selected, (std::vector<uint8_t> { 1, 0, 1, 0, 1 }));
}

TEST (LaneEditorOperations, PointValueBoxWritesToThePointItWasOpenedFor)
{
    PointEditRig r;
    r.put ("sortie", { { 2, 0.5f, 0 }, { 4, 0.25f, 0 } });
    LaneEditor::ValueBox box;
    LaneEditor::ValueBoxDone answer;
    // Stands in for the dialog: it stores the texts and the callback, so the test decides when and
    // how the box is answered, and can answer more than once.
    r.editor.openValueBox = [&] (const LaneEditor::ValueBox& b, LaneEditor::ValueBoxDone done) {
        box = b;
        answer = std::move (done);
    };

    const int lane = r.lane ("sortie");
    r.editor.typeValue (lane, 1);
    ASSERT_TRUE (answer != nullptr);
    EXPECT_EQ (box.title, "Point value");
    EXPECT_EQ (box.message, "Type the value (" + r.rig.rec.valueText (lane, 0.0f) + juce::String::fromUTF8 (" … ")
                                      + r.rig.rec.valueText (lane, 1.0f) + ")");
    // The output runs from -12 to 12 dB, so the stored 0.25 reads -12 + 0.25 * 24 = -6 dB.
    EXPECT_EQ (box.text, "-6.0 dB");
    EXPECT_EQ (box.ok, "OK");
    EXPECT_EQ (box.cancel, "Cancel");

    // OK with the text as it came writes the value that text stands for.
    answer (1, box.text);
    EXPECT_EQ (values (r.points ("sortie")), (std::vector<float> { 0.5f, 0.25f }));

    // A recording adds a point before it while the box is open.
    r.put ("sortie", { { 1, 0.5f, 0 }, { 2, 0.5f, 0 }, { 4, 0.25f, 0 } });
    // Taken after the lane was replaced, so only the step made by the answer is counted.
    const auto undoBefore = r.rig.rec.undo.size();
    answer (1, "3.0 dB");
    // The point at beat 4 has moved from index 1 to 2 and is still the one written, so the box
    // remembers the position and not the index. 3 dB is (3 + 12) / 24 = 0.625.
    EXPECT_EQ (values (r.points ("sortie")), (std::vector<float> { 0.5f, 0.5f, 0.625f }));
    EXPECT_EQ (r.rig.rec.undo.size(), undoBefore + 1);

    const auto version = r.rig.rec.version.load();
    answer (1, "loud");
    // A result of 0 is Cancel, even with a text that could be read.
    answer (0, "0 dB");
    EXPECT_EQ (r.rig.rec.version.load(), version) << "a rejected text or Cancel changes nothing";

    // The point itself gone: nothing.
    r.put ("sortie", { { 1, 0.5f, 0 } });
    const auto gone = r.rig.rec.version.load();
    answer (1, "0 dB");
    EXPECT_EQ (r.rig.rec.version.load(), gone);
}

TEST (LaneEditorOperations, PointValueBoxAnsweredAfterItsEditorIsGoneDoesNothing)
{
    testing_support::AutoRecRig rig;
    // Declared outside the block so that the callback outlives the editor that made it; the
    // recorder lives on as well.
    LaneEditor::ValueBoxDone answer;
    {
        LaneEditor editor (rig.rec);
        rig.rec.setPoints (rig.lane ("mix"), ramp (2), false);
        // The points were set on the recorder directly, and the editor has to take them over
        // before it can open a box for one of them.
        editor.refresh (true);
        editor.openValueBox = [&] (const LaneEditor::ValueBox&, LaneEditor::ValueBoxDone done) { answer = std::move (done); };
        editor.typeValue (rig.lane ("mix"), 0);
    }
    ASSERT_TRUE (answer != nullptr);
    const auto version = rig.rec.version.load();
    // The text is valid for this control and differs from the point's value of 0, so only the
    // missing editor can be what stops the write.
    answer (1, "50 %");
    EXPECT_EQ (rig.rec.version.load(), version);
}

TEST (LaneEditorOperations, TwoEditorsShareBothClipboards)
{
    PointEditRig first;
    BrimletProcessor otherProcessor;
    // A second editor on another processor's recorder. The two share no lanes, so whatever crosses
    // over comes through the clipboards.
    LaneEditor second (*otherProcessor.autoRec);
    second.setSize (1000, 780);
    const int lane = first.lane ("mix");

    first.put ("mix", { { 1, 0.3f, 0 }, { 2, 0.6f, 3 } });
    first.editor.copyValue (first.row ("mix"), 1);
    first.editor.selectLane (lane, true);
    first.editor.copySel();

    otherProcessor.autoRec->setPoints (lane, { { 0, 0.9f, 0 } }, false);
    // Brings the second editor up to date with its own recorder; neither clipboard may be lost by
    // it.
    second.refresh (true);
    EXPECT_TRUE (LaneEditor::copied().has);
    EXPECT_EQ (second.copiedFor (lane), 0.6f);

    second.selectLane (lane, false);
    second.paste (4.0);
    const auto pasted = otherProcessor.autoRec->lanesData()[0].pts;
    // Copied at beats 1 and 2, the points land at 4 and 5, after the point the second lane already
    // had.
    EXPECT_EQ (positions (pasted), (std::vector<double> { 0, 4, 5 }));
    EXPECT_EQ (values (pasted), (std::vector<float> { 0.9f, 0.3f, 0.6f }));
}

TEST (LaneEditorOperations, NoticesAndTheBoxSpeakTheLanguageOfTheMoment)
{
    struct Language
    {
        const char* flag;
        const char* simplified;
        const char* copiedValue;
        const char* valueSet;
        const char* copied;
        const char* pasted;
        const char* title;
        const char* message;
        const char* cancel;
    };
    const Language languages[] = {
        { "en", "Simplified: 2 → 2 points · ↶ to go back", "Value copied: 50 %  ·  right-click a point › Paste the value",
          "Value set: 25 %", "Copied: 2 points", "Pasted at bar 2.2+", "Point value", "Type the value (0 % … 100 %)", "Cancel" },
        { "fr", "Simplifié : 2 → 2 points · ↶ pour revenir", "Valeur copiée : 50 %  ·  clic droit sur un point › Coller la valeur",
          "Valeur posée : 25 %", "Copié : 2 points", "Collé mesure 2.2+", "Valeur du point", "Tape la valeur (0 % … 100 %)", "Annuler" },
    };
    // The body uses only EXPECT checks. An ASSERT would return before the language is unset and
    // leave it set for the tests that follow.
    for (const auto& l : languages)
    {
        PointEditRig r;  // its own home, with no language set
        ::setenv ("TARVEN_LANG", l.flag, 1);
        r.editor.snap = false;
        r.put ("mix", { { 0, 0.5f, 0 }, { 1, 1.0f, 0 } });
        r.editor.selectLane (r.lane ("mix"), false);
        // The texts hold accents and arrows, which juce::String takes correctly from plain
        // characters only through fromUTF8.
        const auto u = [] (const char* t) { return juce::String::fromUTF8 (t); };

        r.editor.simplify();
        EXPECT_EQ (r.editor.toastText, u (l.simplified));
        r.editor.copyValue (r.row ("mix"), 0);
        EXPECT_EQ (r.editor.toastText, u (l.copiedValue));
        r.editor.setValue (r.lane ("mix"), 1, 0.25f);
        EXPECT_EQ (r.editor.toastText, u (l.valueSet));
        r.editor.selectLane (r.lane ("mix"), true);
        r.editor.copySel();
        EXPECT_EQ (r.editor.toastText, u (l.copied));
        // Beat 5.5 is in bar 2, half a beat past its second beat; the plus sign in the notice
        // marks that rest.
        r.editor.paste (5.5);
        EXPECT_EQ (r.editor.toastText, u (l.pasted));

        LaneEditor::ValueBox box;
        r.editor.openValueBox = [&box] (const LaneEditor::ValueBox& b, LaneEditor::ValueBoxDone) { box = b; };
        r.editor.typeValue (r.lane ("mix"), 0);
        EXPECT_EQ (box.title, u (l.title));
        EXPECT_EQ (box.message, u (l.message));
        EXPECT_EQ (box.cancel, u (l.cancel));
        EXPECT_EQ (box.ok, "OK");
        ::unsetenv ("TARVEN_LANG");
    }
}

TEST (LaneEditorOperations, EveryEditIsOneUndoStepThatBringsTheLaneBack)
{
    struct Case
    {
        const char* what;
        bool gesture;  // the gesture takes the step when it begins
        std::function<void (PointEditRig&)> edit;
    };
    // The pencil case paints twice yet may cost only one step. The paste case copies first, which
    // must not add a step of its own.
    const Case cases[] = {
        { "move", true, [] (PointEditRig& r) { r.beginMove ("mix", { 0, 1, 1, 0, 0, 0 }); r.editor.applyMove (r.row ("mix"), 0.6, 0.1f); } },
        { "pencil", true, [] (PointEditRig& r) { r.editor.pencilBeat = -1; r.editor.paintAt (r.row ("mix"), 300.0f, 300.0f); r.editor.paintAt (r.row ("mix"), 400.0f, 260.0f); } },
        { "erase", true, [] (PointEditRig& r) { r.editor.eraseAt (r.row ("mix"), (float) r.editor.xOf (0.5)); } },
        { "add", false, [] (PointEditRig& r) { r.editor.addPoint (r.row ("mix"), 3.0, 0.4f); } },
        { "shape", false, [] (PointEditRig& r) { r.editor.setShape (r.lane ("mix"), -1, AutoRec::Shape::hold); } },
        { "simplify", false, [] (PointEditRig& r) { r.editor.simplify(); } },
        { "delete", false, [] (PointEditRig& r) { r.editor.deletePoints (r.lane ("mix"), { 0, 2 }); } },
        { "value", false, [] (PointEditRig& r) { r.editor.setValue (r.lane ("mix"), 1, 0.9f); } },
        { "paste", false, [] (PointEditRig& r) { r.editor.selected = { 1, 1, 0, 0, 0, 0 }; r.editor.copySel(); r.editor.paste (0.6); } },
    };
    for (const auto& c : cases)
    {
        PointEditRig r;
        r.editor.snap = false;
        const auto before = ramp (6);
        r.put ("mix", before);
        r.editor.selectLane (r.lane ("mix"), false);
        // Counted after the lane is filled, so a step taken by the setup does not matter.
        const auto steps = r.rig.rec.undo.size();

        // This plays the part of the mouse press that starts a gesture. The other edits must take
        // their step themselves; together with this call they would end up with two.
        if (c.gesture)
            r.rig.rec.keepUndo();
        c.edit (r);
        EXPECT_EQ (r.rig.rec.undo.size(), steps + 1) << c.what;
        // Makes sure the edit changed something, as otherwise the undo check below would pass for
        // an edit without effect.
        EXPECT_FALSE (samePoints (r.points ("mix"), before)) << c.what;

        // Steps back from the first stack and hands the second one over for redo, so swapping the
        // arguments would redo.
        r.rig.rec.stepUndo (r.rig.rec.undo, r.rig.rec.redo);
        EXPECT_TRUE (samePoints (r.points ("mix"), before)) << c.what;
    }
}
} // namespace
