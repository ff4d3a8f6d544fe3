// The timeline editor's point edits: snapping, the value under the mouse,
// moving the selection, the pencil and its eraser, and adding one point.

#include "autodraw/LaneEditor.h"
#include "autodraw/PointMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarven::autodraw
{
using Pt = AutoRec::Pt;

namespace
{
constexpr double snapRadius = 8.0;       // units on screen
constexpr double neighbourGap = 1.0e-4;  // beats a single moved point keeps from its neighbours
constexpr double coverSlack = 1.0e-6;    // beats
constexpr double pencilFine = 0.0625;    // the pencil's step with snapping off

bool byPos (const Pt& a, const Pt& b) { return a.pos < b.pos; }
} // namespace

double LaneEditor::softSnap (double t) const
{
    if (! snap)
        return std::max (t, 0.0);
    const auto g = grid();
    const auto s = std::max (0.0, pointmath::roundAway (t / g) * g);
    if (std::abs (xOf (s) - xOf (t)) <= snapRadius)
        return s;
    return std::max (t, 0.0);
}

float LaneEditor::valOf (int row, float y) const
{
    const auto top = (float) rowTop (row) + 12.0f;
    const auto h = valH();
    return juce::jlimit (0.0f, 1.0f, (top + h - y) / std::max (h, 1.0f));
}

float LaneEditor::onSteps (int lane, float value) const
{
    if (lane < 0 || (size_t) lane >= rec.lanes.size())
        return value;
    return pointmath::onSteps (rec.lanes[(size_t) lane].param, value);
}

int LaneEditor::pointAt (int row, double pos) const
{
    if (row < 0 || row >= (int) lanes.size())
        return -1;
    const auto& pts = lanes[(size_t) row].pts;
    auto it = std::lower_bound (pts.begin(), pts.end(), pos - 1.0e-9, [] (const Pt& p, double b) { return p.pos < b; });
    if (it != pts.end() && it->pos <= pos + 1.0e-9)
        return (int) (it - pts.begin());
    return -1;
}

void LaneEditor::storeLocal (int row, std::vector<Pt> pts)
{
    auto& data = lanes[(size_t) row];
    data.pts = std::move (pts);
    rec.setPoints (data.lane, data.pts, false);
    seenVersion = rec.version.load();
    repaint();
}

void LaneEditor::applyMove (int row, double dt, float dv)
{
    const auto& from = dragPts;
    if (from.empty())
        return;

    const auto n = from.size();
    const auto moving = [this] (size_t i) { return i < dragSel.size() && dragSel[i] != 0; };

    auto earliest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i)
        if (moving (i))
            earliest = std::min (earliest, from[i].pos);
    if (std::isinf (earliest))
        return;
    dt = std::max (dt, -earliest);

    const int lane = lanes[(size_t) row].lane;
    std::vector<Pt> movedPts;
    // Each run of adjacent moved points covers its own span; a selection
    // with unselected points between its runs leaves those points alone.
    std::vector<std::pair<double, double>> runSpans;
    size_t single = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (! moving (i))
            continue;
        Pt p = from[i];
        p.pos = std::max (0.0, p.pos + dt);
        p.value = onSteps (lane, juce::jlimit (0.0f, 1.0f, p.value + dv));
        if (i > 0 && moving (i - 1))
            runSpans.back().second = std::max (runSpans.back().second, p.pos);
        else
            runSpans.emplace_back (p.pos, p.pos);
        runSpans.back().first = std::min (runSpans.back().first, p.pos);
        movedPts.push_back (p);
        single = i;
    }

    if (grabPoint >= 0 && (size_t) grabPoint < n)
        movedBeat = std::max (0.0, from[(size_t) grabPoint].pos + dt);

    if (movedPts.size() == 1)
    {
        // The neighbours of the one moved point are its list neighbours: the
        // list is sorted, so every earlier index counts as before it.
        auto& p = movedPts.front();
        if (single + 1 < n)
            p.pos = std::min (p.pos, from[single + 1].pos - neighbourGap);
        if (single > 0)
            p.pos = std::max (p.pos, from[single - 1].pos + neighbourGap);
        // A neighbour within the gap of beat 0 must not push it before the song.
        p.pos = std::max (p.pos, 0.0);
        movedBeat = p.pos;
        runSpans.assign (1, { p.pos, p.pos });
    }

    std::vector<Pt> result;
    result.reserve (n);
    size_t span = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (moving (i))
            continue;
        const auto pos = from[i].pos;
        bool covered = false;
        if (movedPts.size() > 1)
        {
            while (span < runSpans.size() && runSpans[span].second + coverSlack < pos)
                ++span;
            covered = span < runSpans.size() && runSpans[span].first - coverSlack <= pos;
        }
        if (! covered)
            result.push_back (from[i]);
    }

    const auto keptCount = result.size();
    result.insert (result.end(), movedPts.begin(), movedPts.end());

    std::vector<size_t> order (result.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort (order.begin(), order.end(), [&result] (size_t a, size_t b) { return result[a].pos < result[b].pos; });

    std::vector<Pt> sorted;
    sorted.reserve (result.size());
    selected.assign (result.size(), 0);
    for (size_t i = 0; i < order.size(); ++i)
    {
        sorted.push_back (result[order[i]]);
        selected[i] = order[i] >= keptCount ? 1 : 0;
    }

    storeLocal (row, std::move (sorted));
}

void LaneEditor::paintAt (int row, float x, float y)
{
    const int lane = lanes[(size_t) row].lane;
    const double step = snap ? grid() : pencilFine;
    const float v = onSteps (lane, valOf (row, y));
    const double t = std::max (0.0, pointmath::roundAway (beatOf (x) / step) * step);
    const double window = 0.5 * step - 1.0e-9;

    // The points this sample writes, in stroke order: the gap since the last
    // sample, one point per step, then the sample itself.
    std::vector<Pt> written;
    const double gap = std::abs (t - pencilBeat);
    if (pencilBeat >= 0.0 && gap > 1.5 * step)
    {
        const auto count = (long) pointmath::roundAway (gap / step);
        const double dir = t < pencilBeat ? -1.0 : 1.0;
        written.reserve ((size_t) std::max (count, 1L));
        for (long i = 1; i < count; ++i)
        {
            const double b = pencilBeat + dir * (double) i * step;
            if (std::abs (b - t) <= window)
                continue;  // the sample itself rewrites this place
            const auto value = pencilValue + (float) i * (v - pencilValue) / (float) count;
            written.push_back ({ b, onSteps (lane, value), 0.0f });
        }
    }
    written.push_back ({ t, v, 0.0f });
    if (written.front().pos > written.back().pos)
        std::reverse (written.begin(), written.end());

    auto pts = lanes[(size_t) row].pts;
    pointmath::mergeWritten (pts, written, window);

    pencilBeat = t;
    pencilValue = v;
    selected.assign (pts.size(), 0);
    storeLocal (row, std::move (pts));
}

void LaneEditor::eraseAt (int row, float x)
{
    auto pts = lanes[(size_t) row].pts;
    if (pts.empty())
        return;

    const auto lo = beatOf (x - snapRadius), hi = beatOf (x + snapRadius);
    const auto before = pts.size();
    pts.erase (std::remove_if (pts.begin(), pts.end(), [lo, hi] (const Pt& p) { return p.pos >= lo && p.pos <= hi; }),
               pts.end());
    if (pts.size() == before)
        return;

    selected.assign (pts.size(), 0);
    storeLocal (row, std::move (pts));
}

void LaneEditor::addPoint (int row, double t, float value)
{
    const int lane = lanes[(size_t) row].lane;
    const double d = softSnap (std::max (t, 0.0));
    const float v = onSteps (lane, juce::jlimit (0.0f, 1.0f, value));

    auto pts = lanes[(size_t) row].pts;
    const auto at = std::lower_bound (pts.begin(), pts.end(), Pt { d, 0.0f, 0.0f }, byPos);
    auto index = (size_t) (at - pts.begin());

    // A point a hair before or after the new one is the same place: it takes
    // the value instead of getting a twin.
    long same = -1;
    double nearest = 1.0e-6;
    for (auto i : { index, index - 1 })
        if (i < pts.size() && std::abs (pts[i].pos - d) <= nearest)
        {
            nearest = std::abs (pts[i].pos - d);
            same = (long) i;
        }

    if (same >= 0)
    {
        index = (size_t) same;
        pts[index].value = v;
    }
    else
    {
        const float inherited = index > 0 && pts[index - 1].shape >= 1.5f ? pts[index - 1].shape : 0.0f;
        pts.insert (pts.begin() + (long) index, Pt { d, v, inherited });
    }

    rec.setPoints (lane, pts, true);
    refresh (true);
    selectLane (lane, false);
    if (index < selected.size())
        selected[index] = 1;
}
} // namespace tarven::autodraw
