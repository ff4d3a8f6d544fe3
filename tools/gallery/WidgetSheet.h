#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The widgets of the toolkit, each at rest and hovered or pressed, bound to a
// real processor, painted without a display: one picture per theme and
// language.
namespace gallery
{
/** Writes gallery-widgets-<theme>-<en|fr>.png for every theme into the folder. */
int renderWidgetSheets (const juce::File& folder);

/** Fails unless every picture exists and is not blank, themes and languages
    differ, and every widget's hovered or pressed face differs from its rest. */
int checkWidgetSheets (const juce::File& folder);
} // namespace gallery
