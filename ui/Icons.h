#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pelto::ui
{
/** Draws one of the rounded soft icons, designed on a 24-unit grid, centred in
    the area and scaled to its shorter side. False, with nothing drawn, for a
    name it does not hold (names are exact and case-sensitive). Leaves the
    context's colour set to the given one. */
bool drawSoftIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour);

/** Draws the named icon: module names map to soft icons, the soft set comes
    first, then the line icons; any other name gets a dot. */
void drawIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour);

/** The names drawSoftIcon knows, in table order. */
juce::StringArray softIconNames();

/** The names only drawIcon's line set knows. */
juce::StringArray lineIconNames();
} // namespace pelto::ui
