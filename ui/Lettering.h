#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pelto::ui
{
/** Upper-cases text, French accented letters included whatever the platform's
    rules make of them. */
juce::String upper (const juce::String& text);

/** One line of text in the context's font, each glyph moved right by its index
    times the tracking, placed by the justification's horizontal flags and
    always centred vertically in the area. */
void drawSpaced (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                 juce::Justification justification, float tracking);

/** The width drawSpaced gives the text in that font with that tracking. */
float spacedWidth (const juce::Font& font, const juce::String& text, float tracking);
} // namespace pelto::ui
