#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarven::autodraw
{
/** One line of text in the font and the context's colour, left-aligned and
    centred vertically in the area, ended with an ellipsis when it is too
    long for it. The round faces have no
    arrow glyph: each "→" is taken from the straight face at the same height. */
void drawArrowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font);
} // namespace tarven::autodraw
