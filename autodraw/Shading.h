#pragma once

#include "core/AutoRec.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace tarven::autodraw
{
/** Each colour channel moved towards white: 255 - (255 - c) / (1 + b). */
inline juce::Colour brightened (juce::Colour c, float b)
{
    const auto up = [b] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + b)); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

/** Each colour channel moved towards black: c / (1 + d). */
inline juce::Colour darkened (juce::Colour c, float d)
{
    const auto down = [d] (juce::uint8 v) { return (juce::uint8) ((float) v / (1.0f + d)); };
    return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
}

/** The REC light's pulse, -1 to 1, about 785 ms a period, on the recorder's clock. */
inline float recPulse (const AutoRec& rec)
{
    return (float) std::sin (0.008 * rec.clock());
}

/** The recorder writes: armed, the host plays and some control is being moved.
    The touched flags are read without the lock; the lane list never changes size. */
inline bool writingNow (const AutoRec& rec)
{
    if (! rec.armed.load() || ! rec.playing.load())
        return false;
    for (const auto& t : rec.touched)
        if (t.load())
            return true;
    return false;
}
} // namespace tarven::autodraw
