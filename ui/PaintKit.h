#pragma once

#include "ui/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Small pieces shared by the look-and-feel and the widgets' own paint code. */
namespace pelto::ui::kit
{
inline juce::Colour black (juce::uint8 alpha)
{
    return juce::Colours::black.withAlpha (alpha);
}

inline juce::Colour white (juce::uint8 alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}

inline juce::Font bold (float height)
{
    return Fonts::make (Fonts::get().nunitoXBold, height, "Segoe UI");
}

inline juce::Font semi (float height)
{
    return Fonts::make (Fonts::get().nunitoSemi, height, "Segoe UI");
}

/** Button lettering grows small sizes by up to 3 so they stay legible: 15
    gives 16.68, 10 gives 13, 19 and more stay as they are. */
inline float grownSize (float base)
{
    return base + juce::jlimit (0.0f, 3.0f, (19.0f - base) * 0.42f);
}

/** A rounded-rectangle outline whose size never goes below zero. */
inline void outline (juce::Graphics& g, float x, float y, float w, float h, float corner, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRoundedRectangle (x, y, juce::jmax (w, 0.0f), juce::jmax (h, 0.0f), corner, thickness);
}

/** A filled rounded rectangle whose size never goes below zero. */
inline void fill (juce::Graphics& g, float x, float y, float w, float h, float corner, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (x, y, juce::jmax (w, 0.0f), juce::jmax (h, 0.0f), corner);
}

/** A thin filled strip, the bevel lines of the sunken and raised faces. */
inline void strip (juce::Graphics& g, float x, float y, float w, float h, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (x, y, w, h);
}

/** Whether the mouse is over the component (or one of its children) or drags
    it: what hover faces read. The gallery replaces it to paint hover states
    without a mouse. */
using HoverProbe = bool (*) (const juce::Component&);

inline HoverProbe& hoverProbe()
{
    static HoverProbe probe = [] (const juce::Component& c) { return c.isMouseOverOrDragging (true); };
    return probe;
}

inline bool hovered (const juce::Component& c)
{
    return hoverProbe() (c);
}
} // namespace pelto::ui::kit
