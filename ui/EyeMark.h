#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto::ui
{
/** The maker's eye: 15 capsule bars around a round opening with a pupil.
    Phase 0 starts the intro (bars growing in, shimmer, the eye opening, a
    flash ring); from phase 3 on the mark is settled. colour null paints the
    default blue-ice-red bars; pupil is the offset from liveLook, in units of size. */
void paintTarvenMark (juce::Graphics& g, float cx, float cy, float size, float phase,
                      const juce::Colour* colour, juce::Point<float> pupil);

/** The pupil offset, in units of size, of an eye centred at (cx, cy) looking
    at `mouse`: toward it, growing from 0 toward 0.165 with the distance. */
juce::Point<float> pupilToward (juce::Point<float> mouse, float cx, float cy, float size);

/** The pupil offset, in units of size, toward the mouse for an eye centred at
    (cx, cy) in the component; keeps the component's follower (stored under key)
    running so the eye is repainted while the mouse moves. */
juce::Point<float> liveLook (juce::Component& component, const juce::Identifier& key, float cx, float cy, float size);
} // namespace pelto::ui
