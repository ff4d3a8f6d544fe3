// The timeline editor's menus, read as they open and answered later: their
// items, ticks and enabled states, and choices that arrive after the lanes
// changed underneath them.

#include "support/LaneEditorRig.h"
#include "support/MenuCapture.h"

#include <gtest/gtest.h>

using tarven::autodraw::LaneEditor;
using testing_support::LaneEditorRig;
using testing_support::MenuCapture;

namespace
{
// Menus are captured rather than shown: a test opens one through the editor, reads its lines from
// the capture and answers with choose(id), where 0 stands for a dismissal. Between opening and
// answering, a test can change the recorder or destroy the editor, as a user or the host might
// while a menu is up. Checks then look at the recorder's points and at the length of its undo
// list. The language is pinned to English so that the texts do not depend on the machine.
class LaneEditorMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv ("TARVEN_LANG", "en", 1);
        // The copied value and the clip belong to the class, not to one editor, so they would
        // carry over from one test to the next. They are emptied before and after.
        LaneEditor::copied() = {};
        LaneEditor::clip().clear();
    }
    void TearDown() override
    {
        ::unsetenv ("TARVEN_LANG");
        LaneEditor::copied() = {};
        LaneEditor::clip().clear();
    }

    // Flattens the menu into one list with -1 for a separator and -2 for a header, so that a
    // single comparison covers both the items and their order.
    std::vector<int> ids() const
    {
        std::vector<int> list;
        for (const auto& l : menus.lines())
            list.push_back (l.separator ? -1 : (l.header ? -2 : l.id));
        return list;
    }

    // An id that is not in the menu yields a blank line with its flags off. A check that an item
    // is disabled would pass for a missing one too, so presence is checked through ids() or the
    // text.
    MenuCapture::Line item (int id) const
    {
        for (const auto& l : menus.lines())
            if (l.id == id && ! l.header && ! l.separator)
                return l;
        return { {}, 0, false, false, false, false };
    }

    // The two references below point into the rig, so it has to be declared before them.
    LaneEditorRig r;
    LaneEditor& ed = r.editor;
    AutoRec& rec = r.rig.rec;
    MenuCapture menus;
};
} // namespace

TEST_F (LaneEditorMenus, TheGridMenuTicksTheStepAndAnyChoiceSwitchesSnapOn)
{
    ed.gridIndex = 2;
    ed.snap = false;
    ed.gridMenu();
    ASSERT_EQ (menus.opened, 1);
    const auto l = menus.lines();
    ASSERT_EQ (l.size(), 5u);
    const char* texts[] = { "1 bar", "1/2", "1/4", "1/8", "1/16" };
    for (int i = 0; i < 5; ++i)
    {
        // Ids are the grid index plus one, because 0 is taken by the dismissal. Index 2 is thus id
        // 3, "1/4", and choosing id 4 below gives index 3.
        EXPECT_EQ (l[(size_t) i].id, i + 1);
        EXPECT_EQ (l[(size_t) i].text, texts[i]);
        EXPECT_EQ (l[(size_t) i].ticked, i == 2) << i;
    }

    menus.choose (4);
    EXPECT_EQ (ed.gridIndex, 3);
    EXPECT_TRUE (ed.snap);

    ed.gridMenu();
    menus.choose (0); // dismissed
    EXPECT_EQ (ed.gridIndex, 3);
}

TEST_F (LaneEditorMenus, APointMenuOffersNeighbourValuesOnlyWhereThereAreNeighbours)
{
    const int lane = r.smoothLane (0);
    // One point alone has no neighbour on either side. Its shape of 0.4 is a bent single curve,
    // where 0 would be straight.
    rec.setPoints (lane, { { 4.0, 0.5f, 0.4f } }, false);
    ed.refresh (true);
    ed.selectLane (lane, false);

    ed.pointMenu (0, 0, true);
    ASSERT_EQ (menus.opened, 1);
    // The first header opens the value items 10 to 14, the second the shapes 1 to 4 of the
    // passage, and 5 after the separator erases the point.
    EXPECT_EQ (ids(), (std::vector<int> { -2, 10, 11, 12, 13, 14, -2, 1, 2, 3, 4, -1, 5 }));
    const auto l = menus.lines();
    EXPECT_TRUE (l[0].text.startsWith ("Point: " + rec.valueText (lane, 0.5f))) << l[0].text;
    EXPECT_TRUE (l[0].text.endsWith ("bar 2.1")) << l[0].text;
    EXPECT_FALSE (item (13).enabled);
    EXPECT_FALSE (item (14).enabled);
    EXPECT_EQ (item (11).text, "Paste the value (nothing copied)");
    EXPECT_FALSE (item (11).enabled);
    // A slightly bent single curve is still a single curve.
    EXPECT_TRUE (item (1).ticked);
    EXPECT_FALSE (item (2).ticked);
    EXPECT_FALSE (item (3).ticked);

    // Item 4 makes the passage straight, which is stored as shape 0.
    menus.choose (4);
    ASSERT_EQ (rec.lanesData()[0].pts.size(), 1u);
    EXPECT_EQ (rec.lanesData()[0].pts[0].shape, 0.0f);
}

TEST_F (LaneEditorMenus, ThePasteItemSaysItGoesToTheChosenPointsOnlyWhenTwoAreChosen)
{
    const int lane = r.smoothLane (0);
    rec.setPoints (lane, { { 0.0, 0.2f, 0.0f }, { 4.0, 0.5f, 3.0f }, { 8.0, 0.7f, 5.0f } }, false);
    ed.refresh (true);
    ed.selectLane (lane, false);
    // Copies the value of the third point, 0.7, which the paste item then quotes.
    ed.copyValue (0, 2);

    const struct
    {
        std::vector<uint8_t> sel;
        bool suffix;
    } cases[] = { { { 0, 1, 1 }, true }, { { 0, 1, 0 }, false }, { { 1, 0, 1 }, false } };
    // The menu opens on the middle point each time. In the third case two points are chosen but
    // the clicked one is not among them, so the paste does not claim to go to the chosen points.
    for (const auto& c : cases)
    {
        ed.selected = c.sel;
        ed.pointMenu (0, 1, true);
        const auto paste = item (11);
        EXPECT_TRUE (paste.enabled);
        EXPECT_TRUE (paste.text.startsWith ("Paste the value (" + rec.valueText (lane, 0.7f) + ")")) << paste.text;
        EXPECT_EQ (paste.text.endsWith (" on the chosen points"), c.suffix) << paste.text;
        // The middle point has a neighbour on both sides. On the last point, further down, item 14
        // goes dark because nothing follows it.
        EXPECT_TRUE (item (13).enabled);
        EXPECT_TRUE (item (14).enabled);
        EXPECT_TRUE (item (2).ticked); // code 3: smooth
        menus.choose (0);
    }

    ed.pointMenu (0, 2, true);
    EXPECT_TRUE (item (3).ticked); // code 5: hold
    EXPECT_FALSE (item (14).enabled);
}

TEST_F (LaneEditorMenus, AHandleMenuHoldsTheShapesOfItsPassageOnly)
{
    const int lane = r.smoothLane (0);
    rec.setPoints (lane, { { 0.0, 0.2f, 0.7f }, { 8.0, 0.8f, 0.0f } }, false);
    ed.refresh (true);

    // With false as the last argument the menu is that of a handle: the shape items alone, with
    // nothing that sets a value or erases the point.
    ed.pointMenu (0, 0, false);
    const auto l = menus.lines();
    ASSERT_EQ (l.size(), 5u);
    EXPECT_TRUE (l[0].header);
    EXPECT_EQ (l[0].text, "Passage starting at this point");
    EXPECT_EQ (ids(), (std::vector<int> { -2, 1, 2, 3, 4 }));
    EXPECT_EQ (l[1].text, "Single curve");
    EXPECT_EQ (l[2].text, "Smooth (S)");
    EXPECT_EQ (l[3].text, "Hold");
    EXPECT_EQ (l[4].text, "Make straight");

    const auto undoBefore = rec.undo.size();
    menus.choose (2);
    // Smooth is stored as code 3 on the point where the passage starts. The end point has no part
    // in it.
    EXPECT_EQ (rec.lanesData()[0].pts[0].shape, 3.0f);
    EXPECT_EQ (rec.undo.size(), undoBefore + 1);
}

TEST_F (LaneEditorMenus, TheLaneMenuHasSixItemsOrSevenWithACopiedValue)
{
    const int lane = r.smoothLane (0);
    rec.setPoints (lane, { { 0.0, 0.2f, 0.0f }, { 8.0, 0.8f, 0.0f } }, false);
    ed.refresh (true);

    ed.laneMenu (0, { 400, 300 });
    // Item 8 is absent because no value was copied, whereas the paste item is present but disabled
    // while the clip is empty.
    EXPECT_EQ (ids(), (std::vector<int> { 1, 2, 6, 3, 7, -1, 4 }));
    EXPECT_EQ (item (1).text, "Add a point here");
    EXPECT_EQ (item (2).text, "Select all on this line (Ctrl+A)");
    EXPECT_EQ (item (6).text, "Paste here (Ctrl+V)");
    EXPECT_FALSE (item (6).enabled);
    EXPECT_EQ (item (3).text, "Simplify this line");
    EXPECT_EQ (item (7).text, "Whole line smooth (S)");
    EXPECT_EQ (item (4).text, "Erase this control");
    menus.choose (0);

    ed.copyValue (0, 1);
    // The clip holds points and is separate from the value copied above: the copied value brings
    // in item 8, the clip enables item 6.
    LaneEditor::clip() = { { 0.0, 0.5f, 0.0f } };
    ed.laneMenu (0, { 400, 300 });
    EXPECT_EQ (ids(), (std::vector<int> { 1, 8, 2, 6, 3, 7, -1, 4 }));
    EXPECT_EQ (item (8).text, "Add a point with the copied value (" + rec.valueText (lane, 0.8f) + ")");
    EXPECT_TRUE (item (6).enabled);
    menus.choose (0);
}

TEST_F (LaneEditorMenus, LaneChoicesActOnTheWholeLineAsOneStep)
{
    const int lane = r.smoothLane (0);
    rec.setPoints (lane, { { 0.0, 0.2f, 0.0f }, { 4.0, 0.5f, 5.0f }, { 8.0, 0.8f, 0.0f } }, false);
    ed.refresh (true);
    ed.selectLane (lane, false);
    // One point is chosen on purpose: the lane menu's shape item has to reach the other two as
    // well.
    ed.selected = { 1, 0, 0 };

    auto undo = rec.undo.size();
    ed.laneMenu (0, { 400, 300 });
    menus.choose (7);
    for (const auto& p : LaneEditorRig::pointsOf (rec, 0))
        EXPECT_EQ (p.shape, 3.0f);
    // Three points changed, but the undo list grows by one, so a single undo brings them all back.
    // Selecting, checked next, adds no step.
    EXPECT_EQ (rec.undo.size(), ++undo);

    ed.laneMenu (0, { 400, 300 });
    menus.choose (2);
    EXPECT_EQ (ed.selected, (std::vector<uint8_t> { 1, 1, 1 }));
    EXPECT_EQ (rec.undo.size(), undo);

    ed.laneMenu (0, { 400, 300 });
    menus.choose (4);
    EXPECT_TRUE (ed.lanes.empty());
    EXPECT_EQ (rec.undo.size(), ++undo);
    // Undo works on the recorder, so the editor needs a refresh before its rows show the lane
    // again.
    rec.stepUndo (rec.undo, rec.redo);
    ed.refresh (true);
    ASSERT_EQ (ed.lanes.size(), 1u);
    EXPECT_EQ (ed.lanes[0].pts.size(), 3u);
}

TEST_F (LaneEditorMenus, AChoiceOnAPointThatMovedOrALaneThatWentDoesNothing)
{
    const int lane = r.smoothLane (0);
    const std::vector<AutoRec::Pt> pts { { 0.0, 0.2f, 0.0f }, { 4.0, 0.5f, 0.0f }, { 8.0, 0.8f, 0.0f } };
    rec.setPoints (lane, pts, false);
    ed.refresh (true);

    // The point is re-recorded a little later while its menu is open.
    ed.pointMenu (0, 1, true);
    // The open menu was made for the point at 4.0. After the move there is still a point at index
    // 1, so going by the index alone would erase the one now at 4.25.
    auto later = pts;
    later[1].pos = 4.25;
    rec.setPoints (lane, later, false);
    // Read after the points were replaced, so that the count covers the menu's choice alone.
    const auto undo = rec.undo.size();
    menus.choose (5);
    EXPECT_EQ (rec.lanesData()[0].pts.size(), 3u);
    EXPECT_EQ (rec.undo.size(), undo);

    // Still in place: the same choice erases it.
    ed.pointMenu (0, 1, true);
    menus.choose (5);
    ASSERT_EQ (rec.lanesData()[0].pts.size(), 2u);
    EXPECT_EQ (rec.undo.size(), undo + 1);

    // The lane is erased while its menu is open.
    ed.laneMenu (0, { 400, 300 });
    rec.clear (lane);
    const auto afterClear = rec.undo.size();
    // Item 1 adds a point. On a lane erased in the meantime it must not bring the lane back, nor
    // add an undo step.
    menus.choose (1);
    EXPECT_TRUE (rec.lanesData().empty());
    EXPECT_EQ (rec.undo.size(), afterClear);
}

TEST_F (LaneEditorMenus, AChoiceAfterTheEditorIsGoneIsDropped)
{
    // A separate editor, because the rig's own lives as long as the fixture and could not be
    // destroyed while its menu is open.
    auto editor = std::make_unique<LaneEditor> (rec);
    editor->setSize (1000, 780);
    editor->gridMenu();
    editor.reset();
    menus.choose (2); // must not touch the destroyed editor
    SUCCEED();
}

TEST_F (LaneEditorMenus, AddingAControlPutsItsValueAtAQuarterAndThreeQuartersOfTheView)
{
    const int a = r.smoothLane (0), b = r.smoothLane (1);
    rec.setPoints (b, { { 0.0, 0.1f, 0.0f } }, false);
    ed.refresh (true);
    // The new points should take the value the control has now, so it is set to something easy to
    // tell from a default.
    rec.lanes[(size_t) a].param->setValueNotifyingHost (0.625f);

    ed.addLaneMenu();
    ASSERT_EQ (menus.opened, 1);
    EXPECT_EQ (menus.columns, 3);
    bool listsA = false;
    for (const auto& l : menus.lines())
    {
        EXPECT_NE (l.id, b + 1) << "a lane with a row is not offered";
        listsA = listsA || (l.id == a + 1 && l.text == rec.lanes[(size_t) a].param->getName (40));
    }
    EXPECT_TRUE (listsA);

    const struct
    {
        // A quarter and three quarters of 16 are 4 and 12, which already lie on the 1/4 grid. A
        // view of 2 gives 0.5 and 1.5; with a step of one bar, 4 long, both land on 0, and the two
        // points are kept there side by side.
        double viewEnd;
        int gridIndex;
        double t1, t2;
    } cases[] = { { 16.0, 2, 4.0, 12.0 }, { 2.0, 0, 0.0, 0.0 } };
    for (const auto& c : cases)
    {
        // Empties the lane so that the menu offers it again in the second round. The undo count is
        // read after this.
        rec.clear (a);
        ed.refresh (true);
        ed.viewStart = 0.0;
        ed.viewEnd = c.viewEnd;
        ed.gridIndex = c.gridIndex;
        ed.snap = false; // the grid step counts either way
        const auto undo = rec.undo.size();
        ed.addLaneMenu();
        menus.choose (a + 1);
        // Rows cover just the lanes that have points, so a row number need not equal the lane
        // number.
        const int row = ed.rowOfLane (a);
        ASSERT_GE (row, 0);
        const auto& pts = ed.lanes[(size_t) row].pts;
        ASSERT_EQ (pts.size(), 2u);
        EXPECT_DOUBLE_EQ (pts[0].pos, c.t1);
        EXPECT_DOUBLE_EQ (pts[1].pos, c.t2);
        // Compared with what the parameter reports, not with 0.625, since a parameter may round
        // the value it is given.
        EXPECT_FLOAT_EQ (pts[0].value, rec.lanes[(size_t) a].param->getValue());
        EXPECT_FLOAT_EQ (pts[1].value, pts[0].value);
        EXPECT_EQ (rec.undo.size(), undo + 1);
        EXPECT_EQ (ed.selLane, a);
        EXPECT_EQ (ed.toastText, "Control added: drag its points, or take the pencil to draw it.");
    }
}

TEST_F (LaneEditorMenus, AddingAControlThatWasRecordedWhileTheMenuWasOpenKeepsTheRecording)
{
    const int a = r.smoothLane (0);
    // The lane is still empty here and so is offered. By the time the choice arrives it holds
    // three recorded points, which the two starting points must not replace.
    ed.addLaneMenu();
    ASSERT_EQ (menus.opened, 1);

    const std::vector<AutoRec::Pt> recorded { { 1.0, 0.3f, 0.0f }, { 2.0, 0.9f, 0.0f }, { 3.0, 0.4f, 0.0f } };
    rec.setPoints (a, recorded, false);
    // Taken after the recording, so an unchanged count means that the late choice wrote nothing.
    const auto undo = rec.undo.size();
    menus.choose (a + 1);

    const auto shown = rec.lanesData();
    ASSERT_EQ (shown.size(), 1u);
    ASSERT_EQ (shown[0].pts.size(), 3u);
    EXPECT_DOUBLE_EQ (shown[0].pts[1].pos, 2.0);
    EXPECT_EQ (rec.undo.size(), undo);
}

TEST_F (LaneEditorMenus, TheShapeMenuWritesTheChosenPointsOrTheWholeLine)
{
    const int lane = r.smoothLane (0);
    rec.setPoints (lane, { { 0.0, 0.2f, 0.0f }, { 4.0, 0.5f, 0.0f }, { 8.0, 0.8f, 0.0f }, { 12.0, 0.1f, 0.0f } }, false);
    ed.refresh (true);

    ed.selLane = -1;
    ed.shapeMenu();
    EXPECT_EQ (menus.opened, 0) << "no row, no menu";

    ed.selectLane (lane, false);
    // Points 1 and 2 are chosen, so hold, code 5, goes to those two and the outer ones stay
    // straight.
    ed.selected = { 0, 1, 1, 0 };
    ed.shapeMenu();
    ASSERT_EQ (menus.opened, 1);
    EXPECT_EQ (ids(), (std::vector<int> { -2, 1, 2, 3 }));
    menus.choose (3);
    auto pts = rec.lanesData()[0].pts;
    EXPECT_EQ (pts[0].shape, 0.0f);
    EXPECT_EQ (pts[1].shape, 5.0f);
    EXPECT_EQ (pts[2].shape, 5.0f);
    EXPECT_EQ (pts[3].shape, 0.0f);

    // Selecting the lane again drops the chosen points. With none chosen the shape goes to the
    // whole line, so all four points end up smooth.
    ed.selectLane (lane, false);
    ed.shapeMenu();
    menus.choose (2);
    for (const auto& p : LaneEditorRig::pointsOf (rec, 0))
        EXPECT_EQ (p.shape, 3.0f);
}

TEST_F (LaneEditorMenus, MenusTakeTheLanguageOfTheMomentTheyOpen)
{
    const int lane = r.smoothLane (0);
    rec.setPoints (lane, { { 0.0, 0.2f, 0.0f }, { 8.0, 0.8f, 0.0f } }, false);
    ed.refresh (true);

    ::setenv ("TARVEN_LANG", "fr", 1);
    // The editor was built while the language was English. French texts here show that the
    // language is read when a menu opens, not when the editor is made.
    ed.gridMenu();
    EXPECT_EQ (menus.lines()[0].text, "1 mesure");
    ed.laneMenu (0, { 400, 300 });
    EXPECT_EQ (item (1).text, "Ajouter un point ici");
    EXPECT_EQ (item (4).text, juce::String::fromUTF8 ("Effacer ce réglage"));
    ed.pointMenu (0, 1, true);
    EXPECT_TRUE (menus.lines()[0].text.startsWith ("Point : ")) << menus.lines()[0].text;
    // Four units make a bar, so position 8.0 lies after two whole bars: bar 3, beat 1.
    EXPECT_TRUE (menus.lines()[0].text.contains ("mesure 3.1")) << menus.lines()[0].text;
    EXPECT_EQ (item (12).text, juce::String::fromUTF8 ("Taper la valeur…"));
}
