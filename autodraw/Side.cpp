/*
 * Ties the automation views to one recorder and brings up the timeline editor; on destruction, the
 * hook left by attach() clears the shell's reference while the drawer still exists.
 */
#include "autodraw/Side.h"

namespace tarven::autodraw
{
Side::Side (BrimletProcessor& owner)
    : processor (owner), handle (*owner.autoRec), drawer (*owner.autoRec), laneEditor (*owner.autoRec)
{
}

Side::~Side()
{
    if (detach)
        detach();
}

void Side::openEditor (int lane, double from, double to)
{
    auto& ed = laneEditor;
    if (auto* panel = ed.getParentComponent())
        ed.setBounds (panel->getLocalBounds());

    ed.viewStart = std::max (from, 0.0);
    // At least four beats stay in view: from -2 to 1 becomes 0 to 4.
    ed.viewEnd = std::max (to, ed.viewStart + 4.0);
    ed.selLane = lane;
    ed.selected.clear();
    ed.laneScroll = 0.0f;
    ed.refresh (true);

    if (lane >= 0)
        for (size_t row = 0; row < ed.lanes.size(); ++row)
            if (ed.lanes[row].lane == lane)
                ed.laneScroll = std::max (ed.laneH() * (float) row - 10.0f, 0.0f);
    // With no matching row the scroll stays at zero.
    ed.laneScroll = juce::jlimit (0.0f, ed.maxScroll(), ed.laneScroll);

    ed.setVisible (true);
    ed.toFront (true);
    ed.grabKeyboardFocus();
    ed.startTimer (33);
}
} // namespace tarven::autodraw
