// The timeline editor under the mouse: hover marks, tooltips and cursors,
// what a press starts in each region, each drag state, the release, the
// double-clicks and the wheel.
//
// Every gesture that edits points takes one undo step when its edit starts
// and edits a private copy while it runs (the timer does not reload the lanes
// meanwhile); the release reloads from the recorder.

#include "autodraw/LaneEditor.h"

#include <algorithm>
#include <cmath>

namespace tarven::autodraw
{
namespace
{
// Turns mouse events into view changes and point edits. A press is tested against the toolbar,
// then against fixed regions; where it starts a gesture it stores a dragState together with the
// press position, and view drags, moves and bends also store a snapshot. Later drag events of
// those three compute from that snapshot, not from the previous event, so rounding does not build
// up. The release settles the marquee or reloads the lanes, then returns to idle. What hoverTip
// finds stays in members that the cursor choice reads at once and the painting reads later.
constexpr int plotLeft = 196;

bool inOverview (juce::Point<int> p, int w) { return p.x >= plotLeft && p.x < std::max (plotLeft, w - 20) && p.y >= 104 && p.y <= 129; }
bool inRuler (juce::Point<int> p, int w) { return p.x >= plotLeft && p.x < std::max (plotLeft, w - 20) && p.y >= 134 && p.y <= 161; }
// Ends 16 units short of the overview and ruler, exactly where stripLeft begins: at width 1000 the
// plot stops at 964 and the scroll strip runs from 964 to 980.
bool inPlotColumn (juce::Point<int> p, int w) { return p.x >= plotLeft && p.x < std::max (plotLeft, w - 36); }
// Normally height minus 42, but never less than 166, the top of the lanes, so in a very low window
// the area is empty instead of inverted.
int laneAreaBottom (int h) { return std::max (176, h - 32) - 10; }
int stripLeft (int w) { return std::max (0, w - 40) + 4; }
} // namespace

// ---------------------------------------------------------------------------
// Hover

juce::String LaneEditor::hoverTip (juce::Point<int> p)
{
    for (const auto& b : buttons())
        if (b.bounds.contains (p))
            return b.tip;

    const int w = getWidth(), h = getHeight();
    if (maxScroll() > 0.5f && p.x >= stripLeft (w) && p.x < stripLeft (w) + 16 && p.y >= 166 && p.y < laneAreaBottom (h))
        return text ("Scroll the lines: drag the handle, click the bar or use the wheel here (or over the names).",
                     "Fais défiler les lignes : tire le curseur, clique sur la barre ou utilise la molette ici (ou sur les noms).");

    int row = -1;
    if (hitLane (p, row))
    {
        // Besides choosing a text, this records what lies under the mouse; a return before this
        // point leaves the -1 values mouseMove has set.
        const auto pf = p.toFloat();
        hoverRow = row;
        hoverPoint = hitPoint (row, pf);
        // A point wins over a handle: returning here keeps hoverHandle at -1, so the two are never
        // highlighted together.
        if (hoverPoint >= 0)
            return text ("Drag the point · Alt = no snap · Ctrl = fine · right-click = shape or erase",
                         "Glisse le point · Alt = sans aimant · Ctrl = réglage fin · clic droit = forme ou effacer");
        hoverHandle = hitHandle (row, pf);
        if (hoverHandle >= 0)
            return text ("Drag up or down to bend this passage · double-click = straight · right-click = shape (single, smooth, hold)",
                         "Tire vers le haut ou le bas pour courber ce passage · double-clic = droit · clic droit = forme (simple, lisse, palier)");
        if (lanes[(size_t) row].fl)
        {
            if (flBadge (row).contains (pf))
                return text ("Click = this line's curve takes over again (no automation clip in FL).",
                             "Clic = le tracé de cette ligne reprend la main (sans clip d'automation dans FL).");
            if (plotRect (row).contains (p))
                return text ("Gold line: FL's automation clip. It comes before the move recorded here; delete it in FL and it disappears from here.",
                             "Ligne dorée : le clip d'automation de FL. Il passe avant le tracé enregistré ici ; supprime-le dans FL et il disparaît d'ici.");
        }
        return {};
    }
    if (p.x < plotLeft)
        return {};
    if (inOverview (p, w))
        return text ("The whole song: drag the window to move, click = go there.",
                     "Tout le morceau : glisse la fenêtre pour te déplacer, clic = y aller.");
    if (inRuler (p, w))
        return text ("Drag = push the view", "Glisser = pousser la vue");
    return {};
}

void LaneEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    mousePos = p;
    // Must come before hoverTip, which writes only what it finds; without the reset a point the
    // mouse has left would stay highlighted.
    hoverRow = hoverPoint = hoverHandle = -1;

    const auto tip = hoverTip (p);
    if (tip != tipText)
    {
        tipText = tip;
        setTooltip (tip);
    }

    const int w = getWidth();
    const bool overStrip = maxScroll() > 0.5f && p.x >= stripLeft (w) && p.x < stripLeft (w) + 16 && p.y >= 166
                           && p.y < laneAreaBottom (getHeight());
    if (overStrip || hoverHandle >= 0)
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else if (hoverPoint >= 0)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (tool == 1 && hoverRow >= 0 && plotRect (hoverRow).contains (p))
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);

    repaint();
}

void LaneEditor::mouseExit (const juce::MouseEvent&)
{
    mousePos = { -1, -1 };
    hoverRow = hoverPoint = hoverHandle = -1;
    repaint();
}

// ---------------------------------------------------------------------------
// Press

bool LaneEditor::erasesAny (int row, float x) const
{
    if (row < 0 || row >= (int) lanes.size())
        return false;
    // The reach is 8 units on screen to each side, whatever the zoom: at 40 units per beat that is
    // 0.2 beat each way, both ends included.
    const auto lo = beatOf (x - 8.0), hi = beatOf (x + 8.0);
    const auto& pts = lanes[(size_t) row].pts;
    return std::any_of (pts.begin(), pts.end(), [lo, hi] (const AutoRec::Pt& pt) { return pt.pos >= lo && pt.pos <= hi; });
}

// The first matching region takes the press, so the order of the tests is the priority. Inside the
// plot a point comes before a handle, and a handle before the pencil or the marquee.
void LaneEditor::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    const auto p = e.getPosition();
    const auto& mods = e.mods;
    // moved and strokeErased each hold back a keepUndo call, so a true left over from an earlier
    // gesture would let an edit run without its undo step.
    downPos = dragPos = p;
    dragState = idle;
    moved = false;
    strokeErased = false;

    // A disabled button swallows the press as well.
    if (pressToolbar (p))
    {
        repaint();
        return;
    }

    const int w = getWidth(), h = getHeight();
    const auto span = viewEnd - viewStart;

    if (mods.isMiddleButtonDown())
    {
        dragState = panView;
        pressViewStart = viewStart;
        return;
    }

    if (inOverview (p, w))
    {
        const auto end = songEnd();
        // The band is the width minus 216 (196 on the left, 20 on the right). At width 1016 with a
        // song of 160 beats, x = 596 gives 160 * 400 / 800 = beat 80. If that is outside a view 32
        // beats wide, the view is centred on it, from 64 to 96.
        const auto b = std::max (0.0, end * (p.x - plotLeft) / std::max (1, w - 216));
        if (b < viewStart || b > viewEnd)
        {
            viewStart = std::max (0.0, b - span / 2.0);
            viewEnd = viewStart + span;
        }
        // Keeping the distance from the window's left edge stops the window from jumping under the
        // mouse when the drag begins. The song's end is kept too, so the scale stays the same
        // until the release.
        overviewGrab = b - viewStart;
        pressSongEnd = end;
        dragState = overviewDrag;
        follow = false;
        repaint();
        return;
    }

    if (inRuler (p, w))
    {
        dragState = rulerPress;
        pressViewStart = viewStart;
        return;
    }

    if (maxScroll() > 0.5f && p.x >= stripLeft (w) && p.x < stripLeft (w) + 16 && p.y >= 166 && p.y < laneAreaBottom (h))
    {
        // The thumb takes presses up to 2 units above and below itself. Elsewhere the bar jumps
        // first, and pressScroll is read after that, so a drag goes on from the new place.
        if (! barThumb().withTrimmedTop (-2.0f).withTrimmedBottom (-2.0f).contains (p.toFloat()))
            barJumpTo ((float) p.y);
        dragState = scrollLanes;
        pressScroll = laneScroll;
        repaint();
        return;
    }

    int row = -1;
    if (! hitLane (p, row) || p.x < 20)
        return;
    // row is the place in the editor's list, lane the recorder's own index. Calls on rec take lane
    // and the editor's hit tests take row; the two must not be mixed.
    const int lane = lanes[(size_t) row].lane;
    const auto pf = p.toFloat();

    if (p.x < 188)
    {
        if (headCross (row).contains (p))
        {
            rec.clear (lane);
            toast (text ("Control erased · ↶ brings it back", "Réglage effacé · ↶ le ramène"));
            refresh (true);
        }
        else if (lanes[(size_t) row].fl && flBadge (row).contains (pf))
        {
            rec.releaseFl (lane);
            toast (text ("The drawn curve takes over again (a real FL clip takes over at its next value)",
                         "Le tracé reprend la main (s'il y a un vrai clip dans FL, il la reprendra à sa prochaine valeur)"));
            refresh (true);
        }
        else
        {
            selectLane (lane, false);
        }
        return;
    }

    if (! inPlotColumn (p, w))
        return;

    // Selecting comes before any edit state is set: mouseDrag finds its row again through selLane,
    // and the selected flags belong to that lane.
    if (lane != selLane)
        selectLane (lane, false);

    const int point = hitPoint (row, pf);
    const int handle = hitHandle (row, pf);
    const bool popup = mods.isPopupMenu();
    const auto startBend = [this, row] (int segment) {
        dragState = bendPassage;
        bendSeg = segment;
        dragPts = lanes[(size_t) row].pts;
        pressShape = dragPts[(size_t) segment].shape;
    };

    if (point >= 0 && popup)
        return pointMenu (row, point, true);

    if (point >= 0)
    {
        selected.resize (lanes[(size_t) row].pts.size(), 0);
        // Pressing a point that is already selected leaves the selection alone, so the whole group
        // can be dragged. An unselected point replaces the selection, or joins it with Shift.
        if (selected[(size_t) point] == 0)
        {
            if (! mods.isShiftDown())
                std::fill (selected.begin(), selected.end(), (uint8_t) 0);
            selected[(size_t) point] = 1;
        }
        dragState = movePoints;
        grabPoint = point;
        // The anchors for moveDrag, which works out the full offset since the press at each event
        // and applies it to these copies.
        dragPts = lanes[(size_t) row].pts;
        dragSel = selected;
        pressBeat = beatOf (p.x);
        pressValue = valOf (row, (float) p.y);
        repaint();
        return;
    }

    if (popup && tool == 1 && handle < 0)
    {
        // The stroke takes its undo step with the first point it erases.
        dragState = eraseStroke;
        if (erasesAny (row, (float) p.x))
        {
            // Has to run before eraseAt changes the points. A press with nothing in reach takes no
            // step here; mouseDrag tests again as the stroke goes on.
            rec.keepUndo();
            strokeErased = true;
        }
        eraseAt (row, (float) p.x);
        return;
    }

    if (popup && handle >= 0)
        return pointMenu (row, handle, false);

    if (popup)
        return laneMenu (row, p);

    if (handle >= 0)
        return startBend (handle);

    if (tool == 1)
    {
        // Taken at the press, unlike for a move or a bend, because paintAt edits straight away.
        rec.keepUndo();
        dragState = pencilStroke;
        pencilBeat = -1.0;
        paintAt (row, (float) p.x, (float) p.y);
        return;
    }

    if (mods.isAltDown())
    {
        const int segment = segmentAt (row, beatOf (p.x));
        if (segment >= 0)
            return startBend (segment);
    }

    // A plain press on empty plot clears the selection even if no drag follows. With Shift the
    // flags stay, and the marquee adds to them.
    if (! mods.isShiftDown())
        std::fill (selected.begin(), selected.end(), (uint8_t) 0);
    dragState = marqueeSelect;
    marqueeRow = row;
    repaint();
}

// ---------------------------------------------------------------------------
// Drag

void LaneEditor::bendDrag (int row, juce::Point<int> p)
{
    if (bendSeg < 0 || bendSeg + 1 >= (int) dragPts.size())
        return;
    // Waiting for the first drag event means that a mere click on a handle, or a double-click,
    // takes no undo step here.
    if (! moved)
    {
        rec.keepUndo();
        moved = true;
    }

    const auto h = valRect (row).getHeight();
    // Half the height of the value area bends by 1.0, with at least 20 units for that so low lanes
    // stay controllable. At height 100, dragging up 25 units gives 25 / 50 = 0.5.
    auto d = (float) (downPos.y - p.y) / std::max (h / 2.0f, 20.0f);
    const auto c = pressShape;
    // The shape code holds both the kind and the amount: -1 to 1 is a single curve, 2 to 4 a
    // smooth one with its amount shifted by 3, and 4.5 or more a hold. So 3.4 means smooth with
    // 0.4, while bending a hold starts from a straight single curve.
    const bool sCurve = c >= 1.5f && c < 4.5f;
    const auto base = sCurve ? c - 3.0f : (c >= 4.5f ? 0.0f : c);

    // Up bends a single curve toward its upper side: for a rising passage that is the other sign.
    const auto& first = dragPts[(size_t) bendSeg];
    const auto& second = dragPts[(size_t) bendSeg + 1];
    if (! sCurve && ! (first.value > second.value))
        d = -d;

    auto pts = dragPts;
    // The limit is applied before the shift, which keeps a smooth curve's code within 2 to 4: a
    // base of 0.4 with d = 0.8 is held at 1 and stored as 4. Limiting afterwards would turn it
    // into a single curve.
    pts[(size_t) bendSeg].shape = juce::jlimit (-1.0f, 1.0f, base + d) + (sCurve ? 3.0f : 0.0f);
    storeLocal (row, std::move (pts));
}

void LaneEditor::moveDrag (int row, juce::Point<int> p, const juce::ModifierKeys& mods)
{
    if (grabPoint < 0 || grabPoint >= (int) dragPts.size())
        return;
    const auto& g = dragPts[(size_t) grabPoint];

    auto dt = beatOf (p.x) - pressBeat;
    auto dv = valOf (row, (float) p.y) - pressValue;
    if (mods.isCommandDown())
    {
        dt *= 0.2;
        dv *= 0.2f;
    }
    if (mods.isShiftDown())
    {
        // The axis is chosen afresh at each event from the distance since the press. A tie keeps
        // the vertical move.
        if (std::abs (p.x - downPos.x) > std::abs (p.y - downPos.y))
            dv = 0.0f;
        else
            dt = 0.0;
    }

    snapGuide = -1.0;
    magnetValue = -1.0f;
    if (! mods.isAltDown())
    {
        if (snap && dt != 0.0)
        {
            // Only the grabbed point is snapped; the rest of the selection gets the same dt and
            // keeps its spacing. From 3.9 with dt = 1.05 the target is 4.95; if softSnap answers
            // 5, dt becomes 1.1. A dt of zero skips this, so a vertical drag does not pull the
            // point onto the grid.
            const auto t = g.pos + dt;
            const auto s = softSnap (t);
            if (s != t)
            {
                snapGuide = s;
                dt = s - g.pos;
            }
        }

        if (dv != 0.0f)
        {
            const auto v = g.value + dv;
            const auto h = valRect (row).getHeight();
            std::vector<float> candidates { 0.0f, 0.5f, 1.0f };
            // A neighbour attracts only if it exists and is not selected: a selected one moves
            // along, so its value from the press is no fixed target.
            const auto still = [this] (int i) {
                return i >= 0 && i < (int) dragPts.size() && ! (i < (int) dragSel.size() && dragSel[(size_t) i] != 0);
            };
            if (still (grabPoint - 1))
                candidates.push_back (dragPts[(size_t) grabPoint - 1].value);
            if (still (grabPoint + 1))
                candidates.push_back (dragPts[(size_t) grabPoint + 1].value);

            // The first candidate within 5 units on screen wins, not the nearest, so 0, 0.5 and 1
            // come before the neighbours. At height 100, v = 0.47 is 3 units from 0.5 and is
            // pulled there.
            for (const auto c : candidates)
                if (std::abs (c - v) * h < 5.0f)
                {
                    dv = c - g.value;
                    magnetValue = c;
                    break;
                }
        }
    }

    // The threshold counts only until the first real move; afterwards the point can be brought
    // back to within 3 units of where it started.
    if (! moved)
    {
        // A press that wobbles a little stays a click.
        if (std::abs (p.x - downPos.x) + std::abs (p.y - downPos.y) < 3)
            return;
        rec.keepUndo();
        moved = true;
    }
    applyMove (row, dt, dv);
}

void LaneEditor::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    dragPos = mousePos = p;
    const auto span = viewEnd - viewStart;
    const int w = getWidth();

    const auto push = [&] {
        // The width minus 232 is the plot (196 on the left, 36 on the right). Dragging right shows
        // earlier beats: 200 units on an 800 unit plot with a span of 32 moves the start back by
        // 8. At beat 0 the view stops and keeps its span.
        viewStart = std::max (0.0, pressViewStart - (double) (p.x - downPos.x) / std::max (1, w - 232) * span);
        viewEnd = viewStart + span;
        follow = false;
        repaint();
    };

    switch (dragState)
    {
        case marqueeSelect:
            repaint();
            return;
        case rulerPress:
            if (std::abs (p.x - downPos.x) < 4)
                return;
            dragState = rulerPush;
            push();
            return;
        case panView:
        case rulerPush:
            push();
            return;
        case overviewDrag:
        {
            const auto b = juce::jlimit (0.0, pressSongEnd, (double) (p.x - plotLeft) / std::max (1, w - 216) * pressSongEnd);
            // The view may not run past the song's end; when it is wider than the song the upper
            // limit becomes 0 and the view stays at the start.
            viewStart = juce::jlimit (0.0, std::max (0.0, pressSongEnd - span), b - overviewGrab);
            viewEnd = viewStart + span;
            repaint();
            return;
        }
        case scrollLanes:
        {
            const auto track = std::max (0.0f, avail() - 4.0f);
            const auto thumb = barThumb().getHeight();
            const auto top = maxScroll();
            // The thumb's free travel stands for the whole scroll range: with a track of 400, a
            // thumb of 100 and a range of 600, moving 30 units scrolls by 60.
            laneScroll = juce::jlimit (0.0f, top, pressScroll + (float) (p.y - downPos.y) / std::max (1.0f, track - thumb) * top);
            repaint();
            return;
        }
        default:
            break;
    }

    // The editing states keep to their own row wherever the mouse wanders.
    const int row = rowOfLane (selLane);
    if (row < 0)
        return;

    switch (dragState)
    {
        case pencilStroke:
            paintAt (row, (float) p.x, (float) p.y);
            break;
        case eraseStroke:
            if (! strokeErased && erasesAny (row, (float) p.x))
            {
                rec.keepUndo();
                strokeErased = true;
            }
            eraseAt (row, (float) p.x);
            break;
        case bendPassage:
            bendDrag (row, p);
            break;
        case movePoints:
            moveDrag (row, p, e.mods);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Release

void LaneEditor::mouseUp (const juce::MouseEvent&)
{
    const int finished = dragState;
    // Read before the reset below: a moved selection reloads what the recorder now holds.
    const bool wasMoved = moved;

    if (finished == rulerPress)
    {
        dragState = idle;
        return;
    }

    if (finished == marqueeSelect && marqueeRow >= 0 && marqueeRow < (int) lanes.size())
    {
        const auto& pts = lanes[(size_t) marqueeRow].pts;
        // Sorting the corners allows a drag in any direction. A click without movement gives an
        // empty rectangle, which contains no point and so selects nothing.
        const auto area = juce::Rectangle<double>::leftTopRightBottom (std::min (downPos.x, dragPos.x), std::min (downPos.y, dragPos.y),
                                                                       std::max (downPos.x, dragPos.x), std::max (downPos.y, dragPos.y));
        for (size_t i = 0; i < pts.size() && i < selected.size(); ++i)
            if (area.contains (xOf (pts[i].pos), (double) yOf (marqueeRow, pts[i].value)))
                selected[i] = 1;
    }

    dragState = idle;
    marqueeRow = -1;
    moved = false;
    strokeErased = false;
    snapGuide = -1.0;
    magnetValue = -1.0f;

    // Pencil and eraser reload even without a drag, since the press itself can already have edited
    // points.
    if (wasMoved || finished == pencilStroke || finished == eraseStroke)
        refresh (true);
    repaint();
}

// ---------------------------------------------------------------------------
// Double-click

void LaneEditor::zoomAbout (double beat, double newSpan)
{
    const auto span = viewEnd - viewStart;
    // Keeps the beat at the same fraction of the view. With a view from 0 to 32, beat 8 and a new
    // span of 16, the start is 8 - 8 / 32 * 16 = 4, and beat 8 is still a quarter of the way
    // across. Near the song's start the limit at 0 breaks this in favour of a valid view.
    viewStart = std::max (0.0, beat - (beat - viewStart) / std::max (span, 1e-6) * newSpan);
    viewEnd = viewStart + newSpan;
    repaint();
}

void LaneEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const int w = getWidth();
    if (inRuler (p, w))
        return zoomAbout (beatOf (p.x), juce::jlimit (0.5, kWidestSpan, (viewEnd - viewStart) / 2.0));

    int row = -1;
    // Adding and straightening belong to the arrow alone; with the pencil the presses have already
    // painted.
    if (! hitLane (p, row) || ! inPlotColumn (p, w) || e.mods.isPopupMenu() || tool != 0)
        return;

    const auto pf = p.toFloat();
    const int handle = hitHandle (row, pf);
    if (handle >= 0)
    {
        auto pts = lanes[(size_t) row].pts;
        auto& code = pts[(size_t) handle].shape;
        // Straightens without changing a smooth passage's kind: 3.7 becomes 3, -0.6 becomes 0, and
        // a hold becomes a straight line. code refers into pts, so it is written before pts is
        // moved away.
        code = (code >= 1.5f && code < 4.5f) ? 3.0f : 0.0f;
        rec.setPoints (lanes[(size_t) row].lane, std::move (pts), true);
        refresh (true);
        return;
    }
    if (hitPoint (row, pf) >= 0)
        return;
    addPoint (row, beatOf (p.x), valOf (row, (float) p.y));
}

// ---------------------------------------------------------------------------
// Wheel

void LaneEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.getPosition();
    const int w = getWidth();
    const auto c = (double) (wheel.isReversed ? -wheel.deltaY : wheel.deltaY);
    const auto dx = (double) wheel.deltaX;
    const auto span = viewEnd - viewStart;

    const bool overLaneList = p.x >= 20 && p.y >= 166 && p.y < laneAreaBottom (getHeight()) && p.x < std::max (0, w - 40) + 20;
    if (overLaneList && (p.x < plotLeft || p.x >= stripLeft (w)))
    {
        // A stepped wheel moves four lanes per unit of delta, so a delta of 0.25 scrolls by one
        // lane.
        const auto m = wheel.isSmooth ? 300.0 : 4.0 * laneH();
        laneScroll = juce::jlimit (0.0f, maxScroll(), (float) (laneScroll - c * m));
        repaint();
        return;
    }

    const bool sideways = std::abs (dx) > std::abs (c);
    if (! e.mods.isShiftDown() && ! sideways && ! inOverview (p, w))
    {
        // The power makes opposite turns cancel out until a limit is reached. A delta of 0.25
        // gives 2 to the power -0.35, about 0.78 of the span; one event can at most halve or
        // double it.
        const auto factor = juce::jlimit (0.5, 2.0, std::pow (2.0, -1.4 * c));
        follow = false;
        zoomAbout (beatOf (p.x), juce::jlimit (0.5, kWidestSpan, factor * span));
        return;
    }

    // Pans by 0.6 of the view per unit of delta, so c = 0.25 with a span of 32 moves 4.8 beats
    // earlier. A mostly sideways gesture drops its small vertical part.
    viewStart = std::max (0.0, viewStart - 0.6 * span * (dx + (sideways ? 0.0 : c)));
    viewEnd = viewStart + span;
    follow = false;
    repaint();
}
} // namespace tarven::autodraw
