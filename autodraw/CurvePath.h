#pragma once

#include "core/AutoRec.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tarven::autodraw
{
/** The curve of a point list between two beats, sampled once per unit of the
    area's width (at least 8 segments) into straight lines: beat `from` lies on
    the area's left edge, `to` on its right, value 0 on its bottom and 1 on its
    top. Empty when the list is empty or the range is. */
juce::Path curvePath (const std::vector<AutoRec::Pt>& pts, bool stepped, double from, double to,
                      juce::Rectangle<float> area);
} // namespace tarven::autodraw
