#pragma once

#include "support/LaneEditorRig.h"
#include "support/PointLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace testing_support
{
/** The editor rig for driving point edits directly, lanes named by their
    parameter. At the default width the plot is 768 units wide, so a view of
    0..16 beats is 48 units per beat. */
struct PointEditRig : LaneEditorRig
{
    using Pt = AutoRec::Pt;

    explicit PointEditRig (int width = 1000) { editor.setSize (width, 780); }

    int lane (const juce::String& id) const { return rig.lane (id); }
    int row (const juce::String& id) const { return editor.rowOfLane (lane (id)); }

    /** Gives the lane these points (no undo step) and reloads the editor. */
    void put (const juce::String& id, const std::vector<Pt>& pts)
    {
        rig.rec.setPoints (lane (id), pts, false);
        editor.refresh (true);
    }

    std::vector<Pt> points (const juce::String& id) const { return rig.points (id); }

    /** Starts a move of the flagged points, as a press on one of them does. */
    void beginMove (const juce::String& id, std::vector<uint8_t> flags)
    {
        editor.selectLane (lane (id), false);
        editor.selected = flags;
        editor.dragPts = editor.lanes[(size_t) row (id)].pts;
        editor.dragSel = std::move (flags);
        editor.grabPoint = -1;
    }
};
} // namespace testing_support
