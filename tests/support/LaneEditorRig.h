#pragma once

#include "autodraw/LaneEditor.h"
#include "support/AutoRecRig.h"

#include <vector>

namespace testing_support
{
/** A timeline editor 1000 x 780 over a real recorder on the fake clock; the
    test drives its timer and clock, and it counts as showing. */
class LaneEditorRig
{
public:
    LaneEditorRig()
    {
        editor.setSize (1000, 780);
        editor.clock = rig.clock.reader();
        editor.showing = [] (const juce::Component&) { return true; };
    }

    /** Lane index of the n-th recorded continuous (not stepped) parameter. */
    int smoothLane (int n) const
    {
        for (size_t i = 0; i < rig.rec.lanes.size(); ++i)
            if (rig.rec.lanes[i].tracked && ! AutoRec::isStepped (*rig.rec.lanes[i].param) && n-- == 0)
                return (int) i;
        return -1;
    }

    /** Gives `count` continuous lanes the points and reloads the editor. */
    void fill (int count, const std::vector<AutoRec::Pt>& pts = { { 0.0, 0.2f, 0.0f }, { 8.0, 0.8f, 0.0f } })
    {
        for (int i = 0; i < count; ++i)
            rig.rec.setPoints (smoothLane (i), pts, false);
        editor.refresh (true);
    }

    /** The own points of the n-th lane the recorder shows, copied. */
    static std::vector<AutoRec::Pt> pointsOf (const AutoRec& rec, size_t n)
    {
        const auto shown = rec.lanesData();
        return n < shown.size() ? shown[n].pts : std::vector<AutoRec::Pt> {};
    }

    AutoRecRig rig;
    tarven::autodraw::LaneEditor editor { rig.rec };
};
} // namespace testing_support
