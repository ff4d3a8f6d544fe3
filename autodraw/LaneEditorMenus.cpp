// The timeline editor's five pop-up menus. Each is built when it opens, in
// the language of that moment, and its choice arrives later, when the
// recorder may have recorded or the editor reloaded: the handlers keep lanes
// and positions, never row or point indexes, and look them up again.

#include "autodraw/LaneEditor.h"

#include "core/Settings.h"
#include "ui/MenuOpener.h"

#include <algorithm>
#include <cmath>

namespace tarven::autodraw
{
// The common path of the menus here: it shows the items and later hands the chosen id to the
// handler, with the editor passed in. Handlers must use that argument and not capture this. An
// empty menu, as built for a bad row, is not shown; a columns value of 0 leaves the layout to the
// menu.
void LaneEditor::openMenu (const juce::PopupMenu& menu, int columns, std::function<void (LaneEditor&, int)> chosen)
{
    if (menu.getNumItems() == 0)
        return;

    // At the press that opened it; the editor's own position, so no display is asked.
    auto options = juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
        localAreaToGlobal (juce::Rectangle<int> (downPos.x, downPos.y, 1, 1)));
    if (columns > 0)
        options = options.withMaximumNumColumns (columns);

    // The menu is a desktop window of its own and may outlive the editor.
    SafePointer<LaneEditor> safe (this);
    pelto::ui::MenuOpener::show (menu, options, [safe, chosen = std::move (chosen)] (int id) {
        // Id 0 means the menu was dismissed, which is why item ids start at 1.
        if (id == 0)
            return;
        if (auto* editor = safe.getComponent())
            chosen (*editor, id);
    });
}

// ---------------------------------------------------------------------------
// Grid step

juce::PopupMenu LaneEditor::gridMenuItems() const
{
    juce::PopupMenu m;
    // Ids are the grid index plus one, undone in gridChosen; the step in use is ticked.
    for (int i = 0; i < 5; ++i)
        m.addItem (i + 1, gridNameOf (i), true, gridIndex == i);
    return m;
}

void LaneEditor::gridChosen (int id)
{
    if (id < 1 || id > 5)
        return;
    gridIndex = id - 1;
    // Picking a step also switches snapping on, since it would otherwise have no effect on where
    // points land.
    snap = true;
    repaint();
}

void LaneEditor::gridMenu()
{
    openMenu (gridMenuItems(), 0, [] (LaneEditor& e, int id) { e.gridChosen (id); });
}

// ---------------------------------------------------------------------------
// Passage shape of the selection or the whole line

juce::PopupMenu LaneEditor::shapeMenuItems() const
{
    // Ids 1 to 3 must agree with shapeOfId, which also serves the point menu.
    juce::PopupMenu m;
    m.addSectionHeader (text ("Passage shape", "Forme du passage"));
    m.addItem (1, text ("Single curve (the handle bends it)", "Courbe simple (la poignée la creuse ou la bombe)"));
    m.addItem (2, text ("Smooth (S-shaped, soft start and end)", "Lisse (en S, démarre et arrive en douceur)"));
    m.addItem (3, text ("Hold (keeps the value, then jumps)", "Palier (tient la valeur, puis saute)"));
    return m;
}

namespace
{
// Returns false for an id that is no shape and leaves the argument unset, so callers read it only
// after true.
bool shapeOfId (int id, AutoRec::Shape& shape)
{
    switch (id)
    {
        case 1: shape = AutoRec::Shape::single; return true;
        case 2: shape = AutoRec::Shape::smooth; return true;
        case 3: shape = AutoRec::Shape::hold; return true;
        default: return false;
    }
}
} // namespace

void LaneEditor::shapeChosen (int lane, int id)
{
    AutoRec::Shape shape;
    if (! shapeOfId (id, shape))
        return;
    // Brings in what was recorded while the menu was open, because setShape writes back the
    // complete list it finds in lanes.
    refresh (false);
    setShape (lane, -1, shape);
}

void LaneEditor::shapeMenu()
{
    // The lane is fixed when the menu opens, so the choice still goes to it if another lane is
    // selected by then.
    const int lane = selLane;
    if (rowOfLane (lane) < 0)
        return;
    openMenu (shapeMenuItems(), 0, [lane] (LaneEditor& e, int id) { e.shapeChosen (lane, id); });
}

// ---------------------------------------------------------------------------
// "+ Control": a tracked control without a row gets one

juce::PopupMenu LaneEditor::addLaneMenuItems() const
{
    juce::PopupMenu m;
    for (size_t lane = 0; lane < rec.lanes.size(); ++lane)
    {
        const auto& l = rec.lanes[lane];
        // Offers only controls that have a parameter and no row yet. The id is the lane plus one,
        // because lane 0 would otherwise look like a dismissed menu.
        if (l.tracked && l.param != nullptr && rowOfLane ((int) lane) < 0)
            m.addItem ((int) lane + 1, l.param->getName (40));
    }
    return m;
}

// Gives the lane two points at the control's present value, so the new line starts flat.
void LaneEditor::addLaneChosen (int id)
{
    const int lane = id - 1;
    if (lane < 0)
        return;

    // The recorder may have written this lane while the menu was open; two flat
    // points would then replace that recording.
    const auto shown = rec.lanesData();
    // Asks the recorder and not the editor's own rows, which may be older than the recording. If
    // the lane has data, it is only shown and no undo step is made.
    if (std::any_of (shown.begin(), shown.end(), [lane] (const AutoRec::LaneData& d) { return d.lane == lane; }))
    {
        refresh (false);
        return;
    }

    const bool known = (size_t) lane < rec.lanes.size() && rec.lanes[(size_t) lane].param != nullptr;
    const float v = known ? rec.lanes[(size_t) lane].param->getValue() : 0.0f;
    const auto span = viewEnd - viewStart;
    const auto step = grid();
    const auto onGrid = [step] (double beat) { return std::max (0.0, std::round (beat / step) * step); };
    // The points go to a quarter and three quarters of the view, so both are normally in sight: a
    // view from 0 to 16 with a step of 1 puts them on 4 and 12.
    const auto t1 = onGrid (viewStart + 0.25 * span);
    const auto t2 = onGrid (viewStart + 0.75 * span);

    rec.setPoints (lane, { { t1, v, 0.0f }, { t2, v, 0.0f } }, true);
    refresh (true);
    selectLane (lane, false);
    toast (text ("Control added: drag its points, or take the pencil to draw it.",
                 "Réglage ajouté : glisse ses points, ou prends le crayon pour le dessiner."));
}

void LaneEditor::addLaneMenu()
{
    // Three columns at most, as the list grows with the number of controls.
    openMenu (addLaneMenuItems(), 3, [] (LaneEditor& e, int id) { e.addLaneChosen (id); });
}

// ---------------------------------------------------------------------------
// A point, or the passage starting at it

juce::PopupMenu LaneEditor::pointMenuItems (int row, int point, bool full) const
{
    // A row or point out of range gives an empty menu, which openMenu does not show. Without full,
    // only the passage shapes are offered.
    juce::PopupMenu m;
    if (row < 0 || row >= (int) lanes.size())
        return m;
    const auto& data = lanes[(size_t) row];
    if (point < 0 || point >= (int) data.pts.size())
        return m;

    const int lane = data.lane;
    const auto& p = data.pts[(size_t) point];
    const auto valueText = rec.valueText (lane, p.value);

    if (full)
    {
        m.addSectionHeader (text ("Point: ", "Point : ") + valueText + juce::String::fromUTF8 ("  ·  ")
                            + text ("bar ", "mesure ") + posOf (p.pos));
        m.addItem (10, text ("Copy the value (", "Copier la valeur (") + valueText + ")");

        if (copied().has)
        {
            // The label promises the whole selection only where setValue will change it: this
            // point is selected and at least one other is too.
            const bool onSelection = lane == selLane && point < (int) selected.size() && selected[(size_t) point] != 0
                                     && std::count (selected.begin(), selected.end(), (uint8_t) 1) >= 2;
            // Shows the value as this lane would take it, through the same copiedFor call that the
            // choice makes later.
            m.addItem (11, text ("Paste the value (", "Coller la valeur (") + rec.valueText (lane, copiedFor (lane)) + ")"
                               + (onSelection ? text (" on the chosen points", " sur les points choisis") : juce::String()));
        }
        else
        {
            m.addItem (11, text ("Paste the value (nothing copied)", "Coller la valeur (rien de copié)"), false);
        }

        m.addItem (12, text ("Type the value…", "Taper la valeur…"));
        m.addItem (13, text ("Same value as the previous point", "Même valeur que le point d'avant"), point > 0);
        m.addItem (14, text ("Same value as the next point", "Même valeur que le point d'après"),
                   point + 1 < (int) data.pts.size());
    }

    m.addSectionHeader (text ("Passage starting at this point", "Passage qui part de ce point"));
    // The stored shape is a number, ticked by range: below 1.5 single, from 1.5 to below 4.5
    // smooth, from 4.5 hold. A shape of 0 ticks the first.
    m.addItem (1, text ("Single curve", "Courbe simple"), true, p.shape < 1.5f);
    m.addItem (2, text ("Smooth (S)", "Lisse (S)"), true, p.shape >= 1.5f && p.shape < 4.5f);
    m.addItem (3, text ("Hold", "Palier"), true, p.shape >= 4.5f);
    m.addItem (4, text ("Make straight", "Remettre droit"));

    if (full)
    {
        m.addSeparator();
        m.addItem (5, text ("Erase this point", "Effacer ce point"));
    }
    return m;
}

// Reloads first, then finds the row by lane and the point by position. If either is gone, nothing
// happens, so the choice cannot hit a neighbour that took over the index.
void LaneEditor::pointChosen (const PointTarget& target, int id)
{
    refresh (false);
    const int row = rowOfLane (target.lane);
    if (row < 0)
        return;

    const int j = pointAt (row, target.pos);
    if (j < 0)
        return;

    const int lane = target.lane;
    AutoRec::Shape shape;
    // Ids 1 to 3 are the shapes and end here; the switch handles the rest.
    if (shapeOfId (id, shape))
        return setShape (lane, j, shape);

    switch (id)
    {
        case 4: setShape (lane, j, AutoRec::Shape::single); break;
        // Erases this point alone, even when it is part of a selection, unlike the shape and value
        // items.
        case 5: deletePoints (lane, { j }); break;
        case 10: copyValue (row, j); break;
        case 11: setValue (lane, j, copiedFor (lane)); break;
        case 12: typeValue (lane, j); break;
        // Uses the neighbour's value from when the menu opened, even if that neighbour has changed
        // since.
        case 13: setValue (lane, j, target.before); break;
        case 14: setValue (lane, j, target.after); break;
        default: break;
    }
}

void LaneEditor::pointMenu (int row, int point, bool full)
{
    if (row < 0 || row >= (int) lanes.size() || point < 0 || point >= (int) lanes[(size_t) row].pts.size())
        return;

    const auto& pts = lanes[(size_t) row].pts;
    PointTarget target;
    target.lane = lanes[(size_t) row].lane;
    target.pos = pts[(size_t) point].pos;
    // The 0 only fills the field: without a neighbour the matching menu item is disabled.
    target.before = point > 0 ? pts[(size_t) point - 1].value : 0.0f;
    target.after = point + 1 < (int) pts.size() ? pts[(size_t) point + 1].value : 0.0f;
    openMenu (pointMenuItems (row, point, full), 0, [target] (LaneEditor& e, int id) { e.pointChosen (target, id); });
}

// ---------------------------------------------------------------------------
// Empty space of a row

juce::PopupMenu LaneEditor::laneMenuItems (int row) const
{
    juce::PopupMenu m;
    if (row < 0 || row >= (int) lanes.size())
        return m;
    const int lane = lanes[(size_t) row].lane;

    m.addItem (1, text ("Add a point here", "Ajouter un point ici"));
    // Offered only after a copy, and labelled with the value as this lane would take it.
    if (copied().has)
        m.addItem (8, text ("Add a point with the copied value (", "Ajouter un point avec la valeur copiée (")
                          + rec.valueText (lane, copiedFor (lane)) + ")");
    m.addItem (2, text ("Select all on this line (Ctrl+A)", "Tout choisir sur cette ligne (Ctrl+A)"));
    // Stays visible but disabled while the point clipboard is empty.
    m.addItem (6, text ("Paste here (Ctrl+V)", "Coller ici (Ctrl+V)"), ! clip().empty());
    m.addItem (3, text ("Simplify this line", "Simplifier cette ligne"));
    m.addItem (7, text ("Whole line smooth (S)", "Toute la ligne en lisse (S)"));
    m.addSeparator();
    m.addItem (4, text ("Erase this control", "Effacer ce réglage"));
    return m;
}

// The row is looked up after the reload, because rows may have shifted while the menu was open.
void LaneEditor::laneChosen (const LaneTarget& target, int id)
{
    refresh (false);
    const int lane = target.lane;
    const int row = rowOfLane (lane);
    if (row < 0)
        return;

    switch (id)
    {
        case 1: addPoint (row, target.beat, target.value); break;
        case 2: selectLane (lane, true); break;
        // simplify works on selLane, so this lane must be selected first; otherwise another lane,
        // or all of them, would be thinned.
        case 3: selectLane (lane, false); simplify(); break;
        case 4: rec.clear (lane); refresh (true); break;
        // paste also writes to selLane. It gets the beat of the press, since by now the mouse has
        // moved to the menu item.
        case 6: selectLane (lane, false); paste (target.beat); break;
        // Selecting the lane without its points clears the selection, so -1 reaches the whole line
        // and not just some chosen points.
        case 7: selectLane (lane, false); setShape (lane, -1, AutoRec::Shape::smooth); break;
        case 8: addPoint (row, target.beat, copiedFor (lane)); break;
        default: break;
    }
}

void LaneEditor::laneMenu (int row, juce::Point<int> position)
{
    if (row < 0 || row >= (int) lanes.size())
        return;
    LaneTarget target;
    target.lane = lanes[(size_t) row].lane;
    // Beat and value are worked out now, while the pixels still match the view; scrolling or
    // zooming before the choice would give them another meaning.
    target.beat = beatOf (position.x);
    target.value = valOf (row, (float) position.y);
    openMenu (laneMenuItems (row), 0, [target] (LaneEditor& e, int id) { e.laneChosen (target, id); });
}
} // namespace tarven::autodraw
