#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in window at 100 % with the automation drawer open, painted without
// a display in three states: nothing recorded; armed and writing with the
// passage list showing three controls (one driven by a host clip) and the
// play head; the whole song in a list that scrolls, one row under the mouse.
namespace gallery
{
/** Writes gallery-drawer-<theme>-<en|fr>.png for every theme into the folder. */
int renderDrawerSheets (const juce::File& folder);

/** Fails unless every picture exists and is not blank, and the states, the
    themes and the languages differ in the drawer. */
int checkDrawerSheets (const juce::File& folder);
} // namespace gallery
