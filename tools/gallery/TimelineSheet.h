#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in window at 100 % with the timeline editor open, painted without a
// display in three states: nothing recorded; six lanes that scroll, one chosen
// with points selected, the mouse over a point and a notice; a close view on a
// fine grid with a host clip's lane and a point being dragged to a guide.
namespace gallery
{
/** Writes gallery-timeline-<theme>-<en|fr>.png for every theme into the folder. */
int renderTimelineSheets (const juce::File& folder);

/** Fails unless every picture exists and is not blank, and the states, the
    themes and the languages differ in the editor. */
int checkTimelineSheets (const juce::File& folder);
} // namespace gallery
