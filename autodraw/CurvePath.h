#pragma once

#include "core/AutoRec.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tarven::autodraw
{
/** The curve of a point list between two beats, drawn into an area: value 0 at
    its bottom, 1 at its top, `from` at its left edge and `to` at its right.
    Sampled once per unit of width (at least 8 segments), so holds and steps
    show as steep lines. Empty when there are no points or `from` >= `to`. */
juce::Path curvePath (const std::vector<AutoRec::Pt>& pts, bool stepped, double from, double to,
                      juce::Rectangle<float> area);
} // namespace tarven::autodraw
