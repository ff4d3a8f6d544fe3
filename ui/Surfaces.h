#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pelto::ui
{
/** The window background: metal body, theme backdrop, header band, control
    strip, their separators and the footer. The pulse is accepted for callers
    that animate; the drawing does not use it. */
void paintBands (juce::Graphics& g, int width, int height, float pulse);

/** A recessed section card with its upper-case title; the accent is accepted
    for callers and not drawn. */
void paintPanel (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title, juce::Colour accent);

struct BlockSize
{
    float width, height;
};

/** The size of the header's title block: maker line over the product line. */
BlockSize titleBlock (juce::Rectangle<float> r, const juce::String& title);

/** The maker line of the title block. */
juce::String makerLine();

/** Fonts and trackings of the title block's two lines, for the header that draws them. */
juce::Font makerLineFont();
juce::Font productLineFont();
constexpr float makerLineTracking = 3.4f;
constexpr float productLineTracking = 2.4f;

/** A screw head 10 across centred on c: brass in theme 4, steel otherwise. */
void drawScrew (juce::Graphics& g, juce::Point<float> c, float size);
} // namespace pelto::ui
