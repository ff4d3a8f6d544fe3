// The timeline editor's state: layout and geometry, hit tests, the reload
// against the recorder's version, the timer with its follow page turn, and
// the small helpers every part of the editor shares.

#include "autodraw/LaneEditor.h"

#include "core/Settings.h"

#include <algorithm>
#include <cmath>

namespace tarven::autodraw
{
namespace
{
// Steps are in beats with four beats to a bar, so 1.0 is named 1/4. The three tables share one
// index and must keep the same order and length; grid() and gridNameOf() clamp that index to 0..4.
constexpr double gridSteps[] = { 4.0, 2.0, 1.0, 0.5, 0.25 };
const char* const gridNamesEn[] = { "1 bar", "1/2", "1/4", "1/8", "1/16" };
const char* const gridNamesFr[] = { "1 mesure", "1/2", "1/4", "1/8", "1/16" };

// Rows start below laneTop, and avail() subtracts 208: these 166 units plus the 42 at the bottom
// that hitLane() also rejects. The numbers have to change together.
constexpr float plotLeft = 196.0f;
constexpr float laneTop = 166.0f;
} // namespace

LaneEditor::LaneEditor (AutoRec& recorder)
    : rec (recorder),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); }),
      showing ([] (const juce::Component& c) { return c.isShowing(); })
{
    // Without this the component would not take keyboard focus, and keyPressed() depends on it.
    setWantsKeyboardFocus (true);
}

LaneEditor::~LaneEditor()
{
    // Stops the ticks while the members that timerCallback() reads still exist.
    stopTimer();
}

// ---------------------------------------------------------------------------
// Geometry

float LaneEditor::avail() const noexcept
{
    return std::max ((float) getHeight() - 208.0f, 0.0f);
}

float LaneEditor::laneH() const noexcept
{
    // Rows share the height equally until that would make them lower than 112, and then the list
    // scrolls. With 400 units available, two lanes get 200 each; five would get 80, so they get
    // 112 and maxScroll() becomes 160. The inner min keeps the lower limit from exceeding the
    // upper one in a very low panel.
    const auto a = avail();
    const auto n = (float) std::max ((int) lanes.size(), 1);
    return juce::jlimit (std::min (112.0f, a), a, a / n);
}

int LaneEditor::laneHr() const noexcept
{
    return juce::roundToInt (laneH());
}

int LaneEditor::cardH() const noexcept
{
    return std::max (laneHr() - 6, 0);
}

float LaneEditor::maxScroll() const noexcept
{
    return std::max (laneH() * (float) lanes.size() - avail(), 0.0f);
}

int LaneEditor::rowTop (int row) const noexcept
{
    // Rounds the exact position once per row instead of adding up rounded heights, so the error
    // does not grow down the list.
    return juce::roundToInt (laneTop + ((float) row * laneH() - laneScroll));
}

int LaneEditor::plotW() const noexcept
{
    return std::max (getWidth() - 232, 0);
}

double LaneEditor::xOf (double beat) const noexcept
{
    // Inverse of beatOf(). In a plot 800 wide showing beats 0 to 16, beat 4 lies at 196 + 4 / 16 *
    // 800 = 396. The lower bound on the span prevents a division by zero.
    return plotLeft + (beat - viewStart) / std::max (viewEnd - viewStart, 0.000001) * plotW();
}

double LaneEditor::beatOf (double x) const noexcept
{
    return viewStart + (x - plotLeft) / std::max (plotW(), 1) * (viewEnd - viewStart);
}

float LaneEditor::valH() const noexcept
{
    // The value area leaves 12 units free above and below it inside the card, which is itself 6
    // lower than the row: 12 + 12 + 6 = 30.
    return (float) std::max (laneHr() - 30, 0);
}

float LaneEditor::yOf (int row, float value) const noexcept
{
    // Value 1 is at the top of the value area and 0 at its bottom, since y grows downwards.
    return (float) rowTop (row) + 12.0f + valH() - value * valH();
}

juce::Rectangle<int> LaneEditor::plotRect (int row) const noexcept
{
    return { (int) plotLeft, rowTop (row), plotW(), cardH() };
}

juce::Rectangle<float> LaneEditor::valRect (int row) const noexcept
{
    return { plotLeft, (float) rowTop (row) + 12.0f, (float) plotW(), valH() };
}

juce::Rectangle<int> LaneEditor::headCross (int row) const noexcept
{
    return { 158, rowTop (row) + 4, 26, 26 };
}

juce::Rectangle<float> LaneEditor::flBadge (int row) const noexcept
{
    return { 30.0f, (float) (rowTop (row) + laneHr() - 30), 92.0f, 17.0f };
}

juce::Rectangle<float> LaneEditor::barThumb() const noexcept
{
    const auto a = avail();
    const auto track = std::max (a - 4.0f, 0.0f);
    const auto total = laneH() * (float) lanes.size();
    // Dividing by total - a is only valid when the rows overflow; when they all fit, the thumb
    // stays at the top.
    const auto frac = total > a ? laneScroll / (total - a) : 0.0f;
    const auto thumbH = std::max (std::min (a * track / std::max (total, 1.0f), track), 28.0f);
    return { (float) getWidth() - 33.0f, 168.0f + (track - thumbH) * frac, 10.0f, thumbH };
}

void LaneEditor::barJumpTo (float y)
{
    const auto track = std::max (avail() - 4.0f, 0.0f);
    const auto thumbH = barThumb().getHeight();
    const auto top = maxScroll();
    // Centres the thumb on y by inverting the offset barThumb() computes. The lower bound of 1
    // covers a thumb that fills the track.
    laneScroll = juce::jlimit (0.0f, top, (y - 168.0f - thumbH / 2.0f) / std::max (track - thumbH, 1.0f) * top);
}

// ---------------------------------------------------------------------------
// Hit tests

bool LaneEditor::hitLane (juce::Point<int> p, int& row) const
{
    if (p.x <= 19 || p.y <= 165 || p.x >= getWidth() - 20 || p.y >= getHeight() - 42 || lanes.empty())
        return false;
    // The strip right of the plot belongs to the scrollbar, so a press there hits no row.
    if (p.x >= getWidth() - 36)
        return false;

    const int h = cardH();
    for (int r = 0; r < (int) lanes.size(); ++r)
    {
        // Tests against the card height, so the gap between two cards hits nothing. The row
        // argument is written only on success.
        const int top = rowTop (r);
        if (top <= p.y && p.y < top + h)
        {
            row = r;
            return true;
        }
    }
    return false;
}

int LaneEditor::hitPoint (int row, juce::Point<float> p) const
{
    if (row < 0 || row >= (int) lanes.size())
        return -1;

    const auto& pts = lanes[(size_t) row].pts;
    const auto lo = beatOf (p.x - 10.0), hi = beatOf (p.x + 10.0);
    // The binary search relies on points sorted by position. The window of 10 units each way is
    // wider than the 9 unit hit radius, so no candidate is missed.
    auto it = std::lower_bound (pts.begin(), pts.end(), lo, [] (const AutoRec::Pt& a, double b) { return a.pos < b; });

    int best = -1;
    double bestDistance = 9.0;
    for (; it != pts.end() && it->pos <= hi; ++it)
    {
        const auto d = std::hypot (xOf (it->pos) - p.x, (double) yOf (row, it->value) - p.y);
        // Strictly nearer wins, so of two points at equal distance the earlier one is taken.
        if (d < bestDistance)
        {
            bestDistance = d;
            best = (int) (it - pts.begin());
        }
    }
    return best;
}

int LaneEditor::segmentAt (int row, double beat) const
{
    if (row < 0 || row >= (int) lanes.size())
        return -1;
    const auto& pts = lanes[(size_t) row].pts;
    if (pts.size() < 2)
        return -1;

    // Finds the last point at or before the beat, so a beat exactly on a point belongs to the
    // passage starting there. With points at 0, 4 and 8, beat 4 gives passage 1; beat 9 gives
    // index 2, clamped to 1. Beats before the first point give 0.
    const auto after = std::upper_bound (pts.begin(), pts.end(), beat, [] (double b, const AutoRec::Pt& a) { return b < a.pos; });
    const int index = (int) (after - pts.begin()) - 1;
    return juce::jlimit (0, (int) pts.size() - 2, index);
}

bool LaneEditor::handleAt (int row, int segment, juce::Point<float>& centre) const
{
    if (row < 0 || row >= (int) lanes.size())
        return false;
    const auto& data = lanes[(size_t) row];
    const auto& pts = data.pts;
    if (data.stepped || segment < 0 || segment + 1 >= (int) pts.size())
        return false;

    const auto& a = pts[(size_t) segment];
    const auto& b = pts[(size_t) segment + 1];
    // No handle for shapes from 4.5 up, for passages that are practically flat, or for those
    // narrower than 26 units on screen.
    if (a.shape >= 4.5f || std::abs (b.value - a.value) < 0.0001f || xOf (b.pos) - xOf (a.pos) < 26.0)
        return false;

    const auto mid = (a.pos + b.pos) / 2.0;
    centre = { (float) xOf (mid), yOf (row, AutoRec::valueAtPts (pts, false, mid)) };
    return true;
}

int LaneEditor::hitHandle (int row, juce::Point<float> p) const
{
    // Handles sit at the middle of their passage, so searching the passages within 40 units either
    // side covers every handle within the 8 unit radius.
    const int first = segmentAt (row, beatOf (p.x - 40.0));
    const int last = segmentAt (row, beatOf (p.x + 40.0));
    if (first < 0)
        return -1;

    for (int s = first; s <= last; ++s)
    {
        juce::Point<float> c;
        if (handleAt (row, s, c) && c.getDistanceFrom (p) < 8.0f)
            return s;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Song length, play head, shared helpers

namespace
{
/** One past the last real change of a point list: the first point of the
    trailing run of equal values, plus one bar. */
double lastChangeEnd (const std::vector<AutoRec::Pt>& pts)
{
    // The list must not be empty, or size() - 1 would wrap around; songEnd() checks this first.
    // Values 0.2, 0.8, 0.8 at beats 0, 4, 8 step back to beat 4 and give 8.
    size_t first = pts.size() - 1;
    while (first > 0 && std::abs (pts[first].value - pts[first - 1].value) <= 0.00001f)
        --first;
    return pts[first].pos + 4.0;
}
} // namespace

double LaneEditor::songEnd() const
{
    // Including viewEnd keeps the current view inside the overview. With the view ending at 16 and
    // the head at 30, the end is at least 34, which rounds up to 48.
    auto end = std::max (viewEnd, headNow() + 4.0);
    for (const auto& row : lanes)
        for (const auto* list : { &row.pts, &row.flPts })
            if (! list->empty())
                end = std::max (end, lastChangeEnd (*list));
    return std::ceil (end / 16.0) * 16.0;
}

double LaneEditor::headNow() const
{
    return rec.posNow();
}

double LaneEditor::grid() const noexcept
{
    return gridSteps[juce::jlimit (0, 4, gridIndex)];
}

juce::String LaneEditor::gridName() const
{
    return gridNameOf (gridIndex);
}

juce::String LaneEditor::gridNameOf (int index)
{
    const int i = juce::jlimit (0, 4, index);
    return pelto::Settings::french() ? gridNamesFr[i] : gridNamesEn[i];
}

int LaneEditor::rowOfLane (int lane) const noexcept
{
    for (size_t r = 0; r < lanes.size(); ++r)
        if (lanes[r].lane == lane)
            return (int) r;
    return -1;
}

void LaneEditor::selectLane (int lane, bool all)
{
    selLane = lane;
    const int row = rowOfLane (lane);
    const auto n = row >= 0 ? lanes[(size_t) row].pts.size() : 0;
    // One flag per point of the lane; a lane without a row leaves the list empty.
    selected.assign (n, all ? 1 : 0);
    repaint();
}

void LaneEditor::toast (const juce::String& message)
{
    toastText = message;
    // The clock counts milliseconds, so the notice lasts 3.5 seconds.
    toastUntil = clock() + 3500.0;
    repaint();
}

juce::String LaneEditor::posOf (double beat)
{
    // A position within 0.001 beats of a label reads as that label, even when
    // it lies just before it (a point stopped at 7.9999 sits on bar 3).
    const auto nearest = std::round (beat);
    double bar, beatInBar;
    bool between = false;
    if (std::abs (beat - nearest) <= 0.001)
    {
        // Beat 7.9999 rounds to 8, giving bar 2 and beat 0 counted from zero, which reads "3.1".
        // Beat 5.5 takes the other branch and reads "2.2+".
        bar = std::floor (nearest / 4.0);
        beatInBar = nearest - 4.0 * bar;
    }
    else
    {
        bar = std::floor (beat / 4.0 + 1e-9);
        beatInBar = std::floor (beat - 4.0 * bar + 1e-6);
        between = true;
    }
    return juce::String ((juce::int64) bar + 1) + "." + juce::String ((juce::int64) beatInBar + 1) + (between ? "+" : "");
}

// ---------------------------------------------------------------------------
// Lifecycle

void LaneEditor::refresh (bool force)
{
    // Returning before seenVersion is updated means a change made during the drag is still picked
    // up by the first refresh after it.
    if (! force && (dragState == movePoints || dragState == bendPassage || dragState == pencilStroke || dragState == eraseStroke))
        return;

    // The version is read before the lanes are copied: a change arriving in between then costs one
    // extra reload, whereas the reverse order could miss it.
    const int version = rec.version.load();
    if (! force && version == seenVersion)
        return;

    seenVersion = version;
    lanes = rec.lanesData();

    const int row = rowOfLane (selLane);
    if (row < 0)
        selected.clear();
    else if (lanes[(size_t) row].pts.size() != selected.size())
        selected.assign (lanes[(size_t) row].pts.size(), 0);

    laneScroll = juce::jlimit (0.0f, maxScroll(), laneScroll);
    repaint();
}

void LaneEditor::close()
{
    // A drag still running would go on editing a hidden editor.
    dragState = idle;
    moved = false;
    stopTimer();
    refresh (true);
    setVisible (false);
}

void LaneEditor::resized()
{
    // A taller panel can shrink maxScroll(), which would leave the old offset past the end.
    laneScroll = juce::jlimit (0.0f, maxScroll(), laneScroll);
}

void LaneEditor::timerCallback()
{
    if (! showing (*this))
        return;

    refresh (false);

    const auto head = headNow();
    const bool headMoved = std::abs (head - lastHead) > 0.000001;
    lastHead = head;
    const bool playing = rec.playing.load();

    // Turns the page only when no drag is active, keeping the zoom. With beats 0 to 16 shown and
    // the head at 17.5, the view becomes 16 to 32, starting at the head's bar. The half beat of
    // slack tolerates a head slightly before the view.
    if (follow && dragState == idle && (playing || headMoved) && (head > viewEnd || head < viewStart - 0.5))
    {
        const auto span = viewEnd - viewStart;
        viewStart = std::max (std::floor (head / 4.0 + 1e-9) * 4.0, 0.0);
        viewEnd = viewStart + span;
    }

    // The extra 100 ms past the notice's end allow a last repaint that removes it.
    if (playing || headMoved || clock() < toastUntil + 100.0)
        repaint();
}

bool LaneEditor::mouseIn (float x0, float y0, float x1, float y1) const noexcept
{
    return mousePos.x >= x0 && mousePos.x <= x1 && mousePos.y >= y0 && mousePos.y <= y1;
}

juce::String LaneEditor::text (const char* en, const char* fr) const
{
    return juce::String::fromUTF8 (pelto::Settings::french() ? fr : en);
}
} // namespace tarven::autodraw
