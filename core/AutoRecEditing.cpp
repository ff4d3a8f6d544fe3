// The editing operations the window calls on the message thread, and undo.

#include "core/AutoRec.h"

#include <algorithm>
#include <cmath>

void AutoRec::tidyPoints (std::vector<Pt>& pts)
{
    // A position or value that is not a finite number would break the order
    // every reader relies on (it survives a clamp and fails every comparison).
    pts.erase (std::remove_if (pts.begin(), pts.end(),
                               [] (const Pt& p) { return ! std::isfinite (p.pos) || ! std::isfinite (p.value); }),
               pts.end());
    std::stable_sort (pts.begin(), pts.end(), [] (const Pt& a, const Pt& b) { return a.pos < b.pos; });
    for (auto& p : pts)
    {
        p.value = juce::jlimit (0.0f, 1.0f, p.value);
        // Every view walks the song from its start: a position no host reaches
        // (a corrupt state's 1e12 beats) would make it walk for minutes.
        p.pos = std::min (p.pos, kLongestSong);
    }
}

AutoRec::Snapshot AutoRec::takeSnapshot() const
{
    Snapshot snapshot;
    snapshot.reserve (lanes.size());
    for (const auto& lane : lanes)
        snapshot.push_back (lane.pts);
    return snapshot;
}

void AutoRec::pushUndoLocked()
{
    undo.push_back (takeSnapshot());
    if (undo.size() > kMaxUndo)
        undo.erase (undo.begin());
    redo.clear();
}

void AutoRec::keepUndo()
{
    const juce::SpinLock::ScopedLockType sl (lock);
    pushUndoLocked();
}

void AutoRec::stepUndo (std::vector<Snapshot>& from, std::vector<Snapshot>& to)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    if (from.empty())
        return;

    to.push_back (takeSnapshot());

    auto& top = from.back();
    for (size_t i = 0; i < std::min (lanes.size(), top.size()); ++i)
        lanes[i].pts = std::move (top[i]);
    from.pop_back();

    hasData = anyOwnPoints();
    ++version;
}

void AutoRec::setPoints (int lane, std::vector<Pt> pts, bool withUndo)
{
    if (! validLane (lane))
        return;
    if (withUndo)
        keepUndo();

    tidyPoints (pts);

    const juce::SpinLock::ScopedLockType sl (lock);
    auto& target = lanes[(size_t) lane];
    target.pts = std::move (pts);
    target.listed = true;
    hasData = anyOwnPoints();
    ++version;
}

void AutoRec::clear (int lane)
{
    if (! validLane (lane))
        return;
    keepUndo();

    const juce::SpinLock::ScopedLockType sl (lock);
    auto& target = lanes[(size_t) lane];
    target.pts.clear();
    target.flPts.clear();
    target.listed = false;
    target.fl = false;
    flActive[(size_t) lane] = false;
    flMute[(size_t) lane] = false;
    hasData = anyOwnPoints();
    ++version;
}

void AutoRec::clearAll()
{
    // The undo step and the erase under one hold of the lock: no recorded
    // point can slip in between them and be lost to the undo.
    const juce::SpinLock::ScopedLockType sl (lock);
    pushUndoLocked();
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        auto& lane = lanes[i];
        lane.pts.clear();
        lane.flPts.clear();
        lane.listed = false;
        lane.fl = false;
        flActive[i] = false;
        flMute[i] = false;
    }
    hasData = false;
    ++version;
}

std::vector<AutoRec::LaneData> AutoRec::lanesData() const
{
    std::vector<LaneData> shown;
    const juce::SpinLock::ScopedLockType sl (lock);

    for (size_t i = 0; i < lanes.size(); ++i)
    {
        const auto& lane = lanes[i];
        if (lane.pts.empty() && lane.flPts.empty() && ! lane.listed)
            continue;

        LaneData data;
        data.lane = (int32_t) i;
        data.name = lane.param->getName (40);
        data.pts = lane.pts;
        data.flPts = lane.flPts;
        data.fl = lane.fl;
        data.stepped = isStepped (*lane.param);
        shown.push_back (std::move (data));
    }
    return shown;
}

void AutoRec::releaseFl (int lane)
{
    if (! validLane (lane))
        return;

    const auto i = (size_t) lane;
    const juce::SpinLock::ScopedLockType sl (lock);
    lanes[i].flPts.clear();
    lanes[i].fl = false;
    flActive[i] = false;
    lanes[i].flQuiet = 0.0;
    playedValue[i] = -1.0f;
    hostChangeMs[i] = -1.0e12;
    flMute[i] = true;
    hasData = anyOwnPoints();
    ++version;
}

juce::String AutoRec::valueText (int lane, float value) const
{
    if (! validLane (lane))
        return {};

    const auto& param = *lanes[(size_t) lane].param;
    const auto text = param.getText (juce::jlimit (0.0f, 1.0f, value), 24);
    const auto label = param.getLabel();

    if (label.isNotEmpty() && ! text.endsWith (label))
        return text + " " + label;
    return text;
}
