/*
 * Shows the recorded controls as scrolling rows, each with a small curve, and turns clicks into
 * erasing, undoing or opening a wider view. A timer calls refresh, which copies the recorder's
 * lanes into rows when its version or the current passage has changed; layOut then fits the view
 * and the scroll, and paint draws from those rows. Mouse events go through hitAt, whose geometry
 * repeats that of paint, so the two must change together. A press is remembered and acts on
 * release only if it did not become a scroll. Row indices hold only until the next refresh.
 */
#include "autodraw/HereList.h"

#include "autodraw/Clicks.h"
#include "autodraw/CurvePath.h"
#include "core/Settings.h"
#include "ui/Icons.h"
#include "ui/Lettering.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Themes.h"
#include "ui/Txt.h"

#include <algorithm>
#include <cmath>

namespace tarven::autodraw
{
namespace
{
namespace kit = pelto::ui::kit;
namespace vx = pelto::ui::vx;
using pelto::Txt;

// Four bars of four beats; act and rangeText count on the same 4 beats to a bar.
constexpr double passageBeats = 16.0;

const Txt tipCross { "Erases this control's moves (can be undone).", "Efface les mouvements de ce réglage (annulable)." };
const Txt tipClipRow { "An FL automation clip drives this control: it comes before what is recorded here. Click: open the advanced view.",
                       "Un clip d'automation de FL pilote ce réglage : il passe avant ce qui est enregistré ici. Clic : ouvrir la vue avancée." };
const Txt tipRow { "Click: edit this move in the advanced view.", "Clic : régler ce mouvement dans la vue avancée." };
const Txt tipOpen { "Opens the timeline of recorded effects over the plugin: move, add, erase points, snapped to the grid.",
                    "Ouvre la timeline des effets enregistrés par-dessus le plugin : déplace, ajoute, efface les points, aimantés sur la grille." };
const Txt tipHere { "The controls recorded in the 4-bar passage you are in.", "Les réglages enregistrés dans le passage de 4 mesures où tu es." };
const Txt tipAll { "Every control recorded in the song.", "Tous les réglages enregistrés dans le morceau." };

const Txt header { "MOVING HERE", "BOUGE ICI" };
const Txt hereTab { "Here", "Ici" };
const Txt allTab { "All", "Tout" };
const Txt wholeSong { "Whole song", "Tout le morceau" };
const Txt bars { "Bars ", "Mesures " };
const Txt control { " control", " réglage" };
const Txt nothingYet { "Nothing recorded yet.", "Aucun réglage enregistré pour l'instant." };
const Txt nothingHere { "Nothing recorded in this passage.\n\"All\" shows the rest of the song.",
                        "Rien d'enregistré dans ce passage.\n« Tout » montre le reste du morceau." };
const Txt advanced { "Advanced view", "Vue avancée" };
const Txt eraseAll { "Erase all", "Tout effacer" };
const Txt undoErase { "↶ Undo", "↶ Annuler" };

/** Recorded span of a point list: from its first point to the last point that
    changes the value (a trailing run of equal values adds nothing). */
bool spanOf (const std::vector<AutoRec::Pt>& pts, double& lo, double& hi)
{
    // lo and hi are left untouched here, so callers must look at the result before using them.
    if (pts.empty())
        return false;
    lo = pts.front().pos;
    hi = pts.front().pos;
    // Values 0.2, 0.8, 0.8 at beats 0, 4 and 8 give a span of 0 to 4. A single point gives lo
    // equal to hi.
    for (size_t i = 1; i < pts.size(); ++i)
        if (std::abs (pts[i].value - pts[i - 1].value) >= 1.0e-5f)
            hi = pts[i].pos;
    return true;
}

/** The curve moves in [start, end): a point inside, or a different value at both ends. */
bool movesIn (const std::vector<AutoRec::Pt>& pts, bool stepped, double start, double end)
{
    if (pts.empty())
        return false;
    for (const auto& p : pts)
        if (p.pos >= start && p.pos < end)
            return true;
    // Catches a ramp that crosses the passage with its points outside it, such as one from beat 0
    // to beat 64 seen in the passage from 16 to 32.
    return std::abs (AutoRec::valueAtPts (pts, stepped, start) - AutoRec::valueAtPts (pts, stepped, end)) > 1.0e-4f;
}

// left is the tab's distance from the right edge. At width 200, 96 covers x 104 to 149 and 48
// covers x 152 to 197, the places where paint draws the tabs.
bool inTabs (juce::Point<int> p, int w, int left)
{
    return p.x >= w - left && p.x < w - left + 46 && p.y >= 0 && p.y < 20;
}
} // namespace

HereList::HereList (AutoRec& recorder) : rec (recorder)
{
    startTimer (66);
}

HereList::~HereList() = default;

int HereList::contentHeight() const
{
    // The last row has no gap after it; with no rows the max turns the negative result into 0.
    return std::max (rowCount * rowPitch - rowGap, 0);
}

float HereList::maxScroll() const
{
    return (float) std::max (contentHeight() - view.getHeight(), 0);
}

bool HereList::scrollable() const
{
    return contentHeight() > view.getHeight();
}

juce::Rectangle<int> HereList::rowRect (int i) const
{
    // The scroll is rounded so that rows sit on whole pixels: with a pitch of 54, a view top of 48
    // and a scroll of 20.4, row 2 starts at 48 + 108 - 20 = 136.
    const int top = view.getY() + i * rowPitch - juce::roundToInt (scroll);
    // The 10 units taken off the width are the scroll bar's strip, kept free only when there is
    // something to scroll.
    return { view.getX(), top, view.getWidth() - (scrollable() ? 10 : 0), rowPitch - rowGap };
}

juce::Rectangle<int> HereList::crossRect (int i) const
{
    return { view.getX() + view.getWidth() - 34 - (scrollable() ? 10 : 0), rowRect (i).getY(), 34, rowPitch - rowGap };
}

juce::Rectangle<int> HereList::wellArea() const
{
    // The same well as in paint. Its height never falls below 60; at a height of 300 it runs from
    // 42 to 260, 6 above the bottom bar.
    return { 0, 42, getWidth(), std::max (getHeight(), 142) - 82 };
}

// Gives -1 outside the view, over the scroll bar's strip and in the gap between two rows. The view
// test comes first, since a row partly scrolled out also has a rectangle beyond the view.
int HereList::rowAt (juce::Point<int> p) const
{
    if (! view.contains (p) || rows.empty())
        return -1;
    if (scrollable() && p.x >= view.getRight() - 10)
        return -1;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto top = rowRect (i).getY();
        if (p.y >= top && p.y < top + rowPitch - rowGap)
            return i;
    }
    return -1;
}

HereList::Hit HereList::hitAt (juce::Point<int> p) const
{
    const int w = getWidth(), h = getHeight();
    if (inTabs (p, w, 96))
        return { Target::hereTab, -1 };
    if (inTabs (p, w, 48))
        return { Target::allTab, -1 };
    // The two bottom buttons are 32 high with 6 between them; that gap belongs to neither.
    if (p.y >= h - 34 && p.y < h - 2)
    {
        if (p.x >= 0 && p.x < bottomSplit())
            return { Target::openButton, -1 };
        if (p.x >= bottomSplit() + 6 && p.x < w)
            return { Target::eraseButton, -1 };
    }
    const int row = rowAt (p);
    if (row < 0)
        return {};
    // The cross lies inside its row, so it has to be tested before the row is taken as the target.
    return { crossRect (row).contains (p) ? Target::cross : Target::row, row };
}

// Rebuilds the rows from the recorder. Without force it does nothing while both the version and
// the passage are the same, which keeps the timer cheap; callers force it when something else has
// changed, such as the tab.
void HereList::refresh (bool force)
{
    // Beat 37.5 falls in the passage from 32 to 48. A position before the start counts as beat 0.
    const double start = std::floor (std::max (rec.posNow(), 0.0) / passageBeats) * passageBeats;
    // Read before the lanes are copied: if the version moves during the build, the next tick sees
    // a difference and builds again.
    const int v = rec.version.load();
    if (! force && v == version && std::abs (start - passageStart) < 1.0e-9)
        return;

    version = v;
    passageStart = start;
    passageEnd = start + passageBeats;

    auto shown = rec.lanesData();

    std::vector<char> writing (rec.lanes.size(), 0);
    {
        // juce::SpinLock is not re-entrant and others spin while it is held, so just the flags are
        // read under it and nothing that might lock again should be called here.
        const juce::SpinLock::ScopedLockType sl (rec.lock);
        const bool live = rec.armed.load() && rec.playing.load();
        // A lane counts as being written while the recorder is armed and playing, the lane has
        // points and its control is touched.
        for (size_t i = 0; i < rec.lanes.size(); ++i)
            writing[i] = (char) (live && ! rec.lanes[i].pts.empty() && rec.touched[i].load());
    }

    recordedCount = 0;
    rows.clear();
    for (auto& lane : shown)
    {
        if (lane.pts.empty() && lane.flPts.empty())
            continue;
        // Counted before the passage filter: the empty message, the erase button and its label
        // need to know whether anything is recorded in the song, not just in this passage.
        ++recordedCount;

        double lo = 0.0, hi = 0.0, flLo = 0.0, flHi = 0.0;
        const bool own = spanOf (lane.pts, lo, hi);
        // The row's span joins both curves: own moves from 4 to 12 and a clip from 0 to 8 give 0
        // to 12. Without own moves the clip's span stands alone.
        if (spanOf (lane.flPts, flLo, flHi))
        {
            lo = own ? std::min (lo, flLo) : flLo;
            hi = own ? std::max (hi, flHi) : flHi;
        }

        // lane.lane is used as an index into the flags, hence the check of both ends.
        const bool isWriting = lane.lane >= 0 && (size_t) lane.lane < writing.size() && writing[(size_t) lane.lane] != 0;
        // The passage filter applies to the "Here" tab; a lane being written stays listed even if
        // its curve does not move here.
        if (! allMode && ! isWriting && ! movesIn (lane.pts, lane.stepped, passageStart, passageEnd)
            && ! movesIn (lane.flPts, lane.stepped, passageStart, passageEnd))
            continue;

        // A span this short would have little or no width to draw, and curvePath returns nothing
        // when both ends are equal. A single point at beat 8 is shown from 6 to 10; one at beat 0
        // from -2 to 2.
        if (hi - lo < 0.25)
        {
            lo -= 2.0;
            hi += 2.0;
        }

        Row row;
        row.lane = lane.lane;
        row.name = lane.name;
        // The points are moved out of the copy, so the spans and the passage tests above must come
        // before this.
        row.pts = std::move (lane.pts);
        row.fl = std::move (lane.flPts);
        row.flDriven = lane.fl;
        row.stepped = lane.stepped;
        row.writing = isWriting;
        row.from = lo;
        row.to = hi;
        rows.push_back (std::move (row));
    }

    rowPitch = 54;
    // Needs the new rows: their number decides how far the list may scroll.
    layOut();
    repaint();
}

void HereList::layOut()
{
    // The view is the well less 6 on each side.
    view = { 6, 48, std::max (getWidth() - 12, 0), std::max (getHeight(), 142) - 94 };
    rowCount = (int) rows.size();
    // Clamped last, because maxScroll reads the view and rowCount set just above; a list that got
    // shorter pulls the scroll back.
    scroll = juce::jlimit (0.0f, maxScroll(), scroll);
}

void HereList::resized()
{
    layOut();
}

void HereList::visibilityChanged()
{
    // The timer does no work while the list isn't showing, so the rows may be old when it appears.
    if (isVisible())
        refresh (true);
}

void HereList::timerCallback()
{
    if (! isShowing())
        return;
    // Comes before the repaint test: refresh repaints everything by itself when the rows change,
    // and the test below is for the playhead.
    refresh (false);
    const double pos = rec.posNow();
    const bool moved = std::abs (pos - lastPos) > 1.0e-6;
    lastPos = pos;
    // The playhead line moves while the rows stay the same, so only the well is painted again.
    if (rec.playing.load() || moved)
        repaint (wellArea());
}

void HereList::mouseMove (const juce::MouseEvent& e)
{
    // paint reads this position to light up the bottom buttons, and hoverRow to light up a row.
    mouse = e.getPosition();
    hoverRow = rowAt (mouse);

    const bool french = pelto::Settings::french();
    const auto hit = hitAt (mouse);
    juce::String tip;
    // hit was computed from the current rows just above, so its row index is valid here.
    switch (hit.target)
    {
        case Target::cross:      tip = tipCross.get (french); break;
        case Target::row:        tip = (rows[(size_t) hit.row].flDriven ? tipClipRow : tipRow).get (french); break;
        case Target::openButton: tip = tipOpen.get (french); break;
        case Target::hereTab:    tip = tipHere.get (french); break;
        case Target::allTab:     tip = tipAll.get (french); break;
        case Target::eraseButton:
        case Target::none:       break;
    }
    if (tip != lastTip)
    {
        lastTip = tip;
        setTooltip (tip);
    }

    setMouseCursor (hit.target != Target::none ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void HereList::mouseExit (const juce::MouseEvent&)
{
    hoverRow = -1;
    // A negative x fails both button tests in paint, so neither stays lit after the pointer has
    // left.
    mouse.x = -1;
    repaint();
}

// Thumb length and the distance it can travel. The length is the visible share of the track: a
// view of 200 with 400 of content gives 200 * 196 / 400 = 98, leaving 98 to travel. It is at least
// 24, so it can still be grabbed in a long list.
void HereList::thumb (float& length, float& track) const
{
    const float vh = (float) view.getHeight();
    const float c = (float) std::max (contentHeight(), 1);
    length = std::max (vh * (vh - 4.0f) / (c < 2.0f ? 1.0f : c), 24.0f);
    track = vh - 4.0f - length;
}

void HereList::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // Kept until mouseUp, which compares it with the target under the release. A press with
    // another button stores an empty hit.
    pressed = isLeftClick (e) ? hitAt (p) : Hit {};
    dragMode = 0;
    dragged = false;
    if (! scrollable() || ! view.contains (p))
        return;

    dragStartY = p.y;
    dragStartScroll = scroll;
    // On a row the press may still turn out to be a click or a drag of the content (mode 1); in
    // the right-hand strip it is the scroll bar (mode 2).
    if (p.x < view.getRight() - 10)
    {
        dragMode = 1;
        return;
    }

    dragMode = 2;
    float length = 0.0f, track = 0.0f;
    thumb (length, track);
    const float m = maxScroll();
    // scrollable() holds from here on, so m is at least 1 and can divide.
    const float top = (float) view.getY() + 2.0f + track * scroll / m;
    const bool onThumb = p.x >= view.getRight() - 6 && p.x < view.getRight() - 2 && (float) p.y >= top
                         && (float) p.y < top + length;
    if (! onThumb)
    {
        // A press beside the thumb centres it on the pointer. With length and track 98, m 200 and
        // the view at 48, a press at 148 gives (148 - 50 - 49) / 98 * 200 = 100.
        scroll = juce::jlimit (0.0f, m, ((float) p.y - ((float) view.getY() + 2.0f) - length / 2.0f) / std::max (track, 1.0f) * m);
        // The drag goes on from the place just jumped to; with the old value the first move would
        // jump back.
        dragStartScroll = scroll;
    }
    repaint();
}

void HereList::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == 0)
        return;
    const int d = e.getPosition().y - dragStartY;
    if (dragMode == 1)
    {
        // Less than 4 units of movement is still a click. Once past that, the gesture stays a
        // scroll even if the pointer comes back.
        if (! dragged && std::abs (d) < 4)
            return;
        dragged = true;
        // The content follows the pointer: pulling down lowers the scroll.
        scroll = dragStartScroll - (float) d;
    }
    else
    {
        float length = 0.0f, track = 0.0f;
        thumb (length, track);
        dragged = true;
        // Thumb travel is scaled up to content: with a track of 98 and 200 to scroll, 49 units
        // move the list by 100.
        scroll = dragStartScroll + (float) d / std::max (track, 1.0f) * maxScroll();
    }
    scroll = juce::jlimit (0.0f, maxScroll(), scroll);
    hoverRow = -1;
    repaint();
}

void HereList::mouseUp (const juce::MouseEvent& e)
{
    // Read before the state is cleared. A press on the scroll bar counts as scrolling even if it
    // never moved, so it can't reach act.
    const bool wasScrolling = dragged || dragMode == 2;
    dragMode = 0;
    dragged = false;
    const auto press = pressed;
    pressed = {};
    if (wasScrolling)
    {
        repaint();
        return;
    }

    // Only a left click pressed and released on the same target acts: not the
    // menu button, and not a press elsewhere that ends here.
    const auto hit = hitAt (e.getPosition());
    if (! isLeftClick (e) || hit.target == Target::none || ! (hit == press))
        return;
    act (hit);
}

void HereList::act (const Hit& hit)
{
    switch (hit.target)
    {
        case Target::hereTab:
        case Target::allTab:
            allMode = hit.target == Target::allTab;
            // Forced, since switching tabs changes neither the version nor the passage.
            refresh (true);
            break;

        case Target::openButton:
            if (onOpen)
                onOpen (-1, passageStart, passageEnd);
            break;

        case Target::eraseButton:
            // One button with two jobs: it erases while anything is recorded, and otherwise takes
            // back the last step if there is one. paint picks the label by the same recordedCount.
            if (recordedCount > 0)
            {
                rec.clearAll();
                refresh (true);
            }
            else if (! rec.undo.empty())
            {
                rec.stepUndo (rec.undo, rec.redo);
                refresh (true);
            }
            break;

        case Target::cross:
            // The lane is read from the row before refresh replaces the rows.
            rec.clear (rows[(size_t) hit.row].lane);
            refresh (true);
            break;

        case Target::row:
            if (onOpen)
            {
                const auto& row = rows[(size_t) hit.row];
                if (! allMode)
                    onOpen (row.lane, passageStart, passageEnd);
                else
                {
                    // Whole bars, at least four of them, never before the song's start.
                    const double start = std::max (std::floor (row.from / 4.0) * 4.0, 0.0);
                    // A span from 5.5 to 9 opens from 4 to 20: the end rounds up to 12, but start
                    // + 16 is larger. A span from 6 to 30 opens from 4 to 32.
                    onOpen (row.lane, start, std::max (std::ceil (row.to / 4.0) * 4.0, start + passageBeats));
                }
            }
            break;

        case Target::none:
            break;
    }
}

void HereList::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.getPosition();
    if (scrollable() && view.contains (p))
    {
        // A smooth device scrolls 160 per unit of delta; a notched wheel eight rows, 432 at a
        // pitch of 54.
        const float step = wheel.isSmooth ? 160.0f : (float) rowPitch * 8.0f;
        const float delta = wheel.isReversed ? wheel.deltaY : -wheel.deltaY;
        const float next = juce::jlimit (0.0f, maxScroll(), scroll + delta * step);
        // At either end of the list the clamped value doesn't move, so the event falls through to
        // the parent instead of being swallowed.
        if (std::abs (next - scroll) > 0.01f)
        {
            scroll = next;
            // The rows have moved under a pointer that stood still, so the lit row is looked up
            // again.
            hoverRow = rowAt (p);
            repaint();
            return;
        }
    }
    // Not ours to scroll: the parent gets it, as for a component without a wheel.
    juce::Component::mouseWheelMove (e, wheel);
}

juce::String HereList::rangeText (bool french) const
{
    if (allMode)
        return wholeSong.get (french);
    // Bars counted from 1: the first passage reads bars 1 to 4.
    return bars.get (french) + juce::String ((int) std::floor (passageStart / 4.0 + 1.0e-9) + 1)
           + juce::String::fromUTF8 (" → ") + juce::String ((int) std::floor (passageEnd / 4.0 + 1.0e-9));
}

juce::String HereList::countText (bool french) const
{
    // Counts the rows shown, not all recorded lanes. The "s" starts at two and serves both
    // languages.
    return juce::String ((int) rows.size()) + control.get (french) + (rows.size() >= 2 ? "s" : "");
}

void HereList::paint (juce::Graphics& g)
{
    const bool french = pelto::Settings::french();
    const int w = getWidth(), h = getHeight();
    const float fw = (float) w, fh = (float) h;

    // Header, tabs, range and count.
    g.setColour (vx::plateInk);
    g.setFont (kit::bold (15.81f));
    pelto::ui::drawSpaced (g, header.get (french), { 0.0f, 0.0f, fw, 20.0f }, juce::Justification::centredLeft, 1.4f);

    const struct
    {
        const Txt& text;
        float x;
        // The x values repeat the 96 and 48 that hitAt passes to inTabs.
        bool active;
    } tabs[] = { { hereTab, fw - 96.0f, ! allMode }, { allTab, fw - 48.0f, allMode } };
    for (const auto& tab : tabs)
    {
        kit::fill (g, tab.x, 0.0f, 46.0f, 20.0f, 6.0f, tab.active ? vx::ink : kit::black (0x1a));
        g.setColour (tab.active ? vx::accent : vx::plateInk2);
        g.setFont (kit::bold (15.23f));
        g.drawText (tab.text.get (french), juce::Rectangle<float> (tab.x, 0.0f, 46.0f, 20.0f), juce::Justification::centred, false);
    }

    g.setFont (kit::semi (15.52f));
    g.setColour (vx::plateInk2);
    const juce::Rectangle<float> rangeArea { 0.0f, 21.0f, fw, 18.0f };
    g.drawText (rangeText (french), rangeArea, juce::Justification::centredLeft, false);
    g.drawText (countText (french), rangeArea, juce::Justification::centredRight, false);

    // The well.
    const float wellH = (float) (std::max (h, 142) - 82);
    kit::fill (g, 0.0f, 42.0f, fw, wellH, 8.0f, vx::well);
    kit::outline (g, 0.5f, 42.5f, fw - 1.0f, wellH - 1.0f, 8.0f, 1.2f, kit::black (0xbf));
    kit::strip (g, 8.0f, 43.4f, fw - 16.0f, 1.2f, kit::black (0x80));
    kit::strip (g, 8.0f, 42.0f + wellH - 2.4f, fw - 16.0f, 1.2f, kit::white (0x24));

    if (rows.empty())
    {
        g.setFont (kit::semi (16.1f));
        g.setColour (vx::muted);
        g.drawFittedText ((recordedCount == 0 ? nothingYet : nothingHere).get (french),
                          juce::Rectangle<float> (12.0f, 50.0f, fw - 24.0f, wellH - 16.0f).toNearestInt(),
                          juce::Justification::centred, 3);
    }

    // Read once, so that all rows draw the playhead at the same beat.
    const double pos = rec.posNow();
    {
        // Rows cut by the view's edge must not spill over the well; the clip ends with this block,
        // before the scroll bar and the bottom bar.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (view);
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            const auto r = rowRect (i);
            if (! r.intersects (view))
                continue;
            const auto& row = rows[(size_t) i];
            const float x = (float) r.getX(), y = (float) r.getY(), rw = (float) r.getWidth(), rh = (float) r.getHeight();

            kit::fill (g, x, y, rw, rh, 6.0f, i == hoverRow ? vx::cardSel : vx::card);

            const auto nameFont = kit::semi (16.1f);
            // 10 for the left inset and 36 for the cross are kept free; the inner and outer max
            // keep a narrow row from giving a negative width.
            const float nw = std::max (std::max (rw - 10.0f, 0.0f) - 36.0f, 0.0f);
            g.setFont (nameFont);
            g.setColour (row.writing ? vx::rec : vx::text);
            g.drawText (row.name, juce::Rectangle<float> (x + 10.0f, y + 3.0f, nw, 20.0f), juce::Justification::centredLeft, true);

            if (row.flDriven)
            {
                // The badge follows the name by 6 but stays within the name's area. In a row 200
                // wide, a name of 60 puts it at x + 76, while one of 150 puts it at x + 140, over
                // the end of the name.
                const float bx = std::min (x + 10.0f + nameFont.getStringWidthFloat (row.name) + 6.0f, x + 10.0f + nw - 24.0f);
                kit::fill (g, bx, y + 6.0f, 24.0f, 14.0f, 4.0f, vx::warm);
                g.setColour (vx::ink);
                g.setFont (kit::bold (13.5f));
                g.drawText ("FL", juce::Rectangle<float> (bx, y + 6.0f, 24.0f, 14.0f), juce::Justification::centred, false);
            }

            const float cw = std::max (std::max (rw - 10.0f, 0.0f) - 40.0f, 0.0f);
            const float ch = std::max (std::max (rh - 25.0f, 0.0f) - 6.0f, 0.0f);
            const juce::Rectangle<float> area { x + 10.0f, y + 25.0f, cw, ch };
            kit::fill (g, x + 8.0f, y + 24.0f, cw + 4.0f, ch + 2.0f, 3.0f, kit::black (0x59));
            // In the passage view the lines at each quarter are the bar lines. With "All" each row
            // has its own span, so quarters would mean nothing there.
            if (! allMode)
                for (int k = 1; k <= 3; ++k)
                    kit::strip (g, x + 10.0f + cw * (float) k / 4.0f, y + 25.0f, 1.0f, ch, kit::white (0x14));

            // The same range serves both curves and the playhead, which keeps them aligned.
            const double from = allMode ? row.from : passageStart;
            const double to = allMode ? row.to : passageEnd;
            const juce::PathStrokeType stroke (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
            // Where a clip drives the control, the moves recorded here are dimmed and the clip's
            // curve is drawn over them. An empty list gives an empty path, so neither call needs a
            // test.
            g.setColour (row.flDriven ? vx::muted.withAlpha ((juce::uint8) 0x99) : vx::accent);
            g.strokePath (curvePath (row.pts, row.stepped, from, to, area), stroke);
            g.setColour (vx::warm);
            g.strokePath (curvePath (row.fl, row.stepped, from, to, area), stroke);

            // Position 36 in a passage from 32 to 48 falls a quarter of the way across; 0.75
            // centres the 1.5 wide line on it. The first test also keeps the division from a zero
            // span.
            if (to > from && pos >= from && pos <= to)
                kit::strip (g, x + 10.0f + cw * (float) ((pos - from) / (to - from)) - 0.75f, y + 24.0f, 1.5f, ch + 2.0f, vx::rec);

            const float cx = (float) crossRect (i).getX(), mid = y + rh / 2.0f;
            g.setColour (i == hoverRow ? vx::text : vx::muted);
            g.drawLine (cx + 10.0f, mid - 6.0f, cx + 22.0f, mid + 6.0f, 1.6f);
            g.drawLine (cx + 22.0f, mid - 6.0f, cx + 10.0f, mid + 6.0f, 1.6f);
        }
    }

    if (scrollable())
    {
        const float vxp = (float) view.getX(), vy = (float) view.getY(), vw = (float) view.getWidth(), vh = (float) view.getHeight();
        const float m = maxScroll();
        // A fade at the top or bottom edge tells that rows go on beyond it; it is left out once
        // that end is reached.
        if (scroll > 0.5f)
        {
            g.setGradientFill (juce::ColourGradient::vertical (vx::well, vy, vx::well.withAlpha (0.0f), vy + 16.0f));
            g.fillRect (vxp, vy, vw - 10.0f, 16.0f);
        }
        if (scroll < m - 0.5f)
        {
            g.setGradientFill (juce::ColourGradient::vertical (vx::well.withAlpha (0.0f), vy + vh - 18.0f, vx::well, vy + vh));
            g.fillRect (vxp, vy + vh - 18.0f, vw - 10.0f, 18.0f);
        }
        float length = 0.0f, track = 0.0f;
        thumb (length, track);
        kit::fill (g, vxp + vw - 6.0f, vy + 2.0f, 4.0f, vh - 4.0f, 2.0f, kit::black (0x59));
        // The same thumb position as in mouseDown, so the painted thumb is the one that can be
        // grabbed; m is not 0 while scrollable() holds.
        kit::fill (g, vxp + vw - 6.0f, vy + 2.0f + track * scroll / m, 4.0f, length, 2.0f,
                   dragMode == 2 ? vx::accent : vx::accent.withAlpha ((juce::uint8) 0xbf));
    }

    // Bottom bar: the advanced view, and Erase all or its undo.
    const int split = bottomSplit();
    const float W = (float) split;
    // The same box as in hitAt: the button's 32 rows, without the 2 below where its shadow shows.
    const bool overOpen = mouse.y >= h - 34 && mouse.y < h - 2 && mouse.x >= 0 && mouse.x < split;
    kit::fill (g, 0.0f, fh - 32.0f, W, 32.0f, 7.0f, kit::black (0x59));
    pelto::ui::fillMetal (g, { 0.0f, fh - 34.0f, W, 32.0f }, 7.0f, pelto::ui::themed (overOpen ? 0xff55565c : 0xff3a3b40),
                          pelto::ui::themed (0xff1f2023), 0.8f);
    kit::outline (g, 0.5f, fh - 33.5f, W - 1.0f, 31.0f, 7.0f, 1.2f, kit::black (0xbf));
    kit::strip (g, 7.0f, fh - 32.6f, W - 14.0f, 1.2f, kit::white (0x47));
    kit::strip (g, 7.0f, fh - 4.4f, W - 14.0f, 1.2f, kit::black (0x59));
    pelto::ui::drawIcon (g, "expand", { 11.0f, fh - 27.0f, 18.0f, 18.0f }, vx::accent);
    g.setColour (vx::text);
    g.setFont (kit::bold (15.81f));
    g.drawText (advanced.get (french), juce::Rectangle<float> (34.0f, fh - 34.0f, W - 34.0f, 32.0f), juce::Justification::centredLeft, true);

    // With nothing recorded and nothing to undo there is no label; a click there still hits the
    // button's area, and act does nothing with it.
    if (recordedCount > 0 || ! rec.undo.empty())
    {
        const bool overErase = mouse.y >= h - 34 && mouse.y < h - 2 && mouse.x >= split + 6 && mouse.x < w;
        g.setFont (kit::semi (15.52f));
        g.setColour (overErase ? vx::plateInk : vx::plateInk2);
        g.drawFittedText ((recordedCount == 0 ? undoErase : eraseAll).get (french), { split + 6, h - 34, w - split - 6, 32 },
                          juce::Justification::centred, 1);
    }
}
} // namespace tarven::autodraw
