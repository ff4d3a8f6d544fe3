/*
 * Turns a point list into a drawable polyline by asking AutoRec::valueAtPts for the value at
 * evenly spaced beats across the area.
 */
#include "autodraw/CurvePath.h"

#include <algorithm>
#include <cmath>

namespace tarven::autodraw
{
juce::Path curvePath (const std::vector<AutoRec::Pt>& pts, bool stepped, double from, double to,
                      juce::Rectangle<float> area)
{
    juce::Path path;
    if (pts.empty() || ! (from < to))
        return path;

    // A width of 100 gives 100 segments and 101 samples, both edges included.
    const int n = std::max ((int) std::trunc (area.getWidth()), 8);
    for (int i = 0; i <= n; ++i)
    {
        const double share = (double) i / (double) n;
        const auto v = AutoRec::valueAtPts (pts, stepped, from + (to - from) * share);
        // y grows downwards, so the value is taken off the bottom edge.
        const juce::Point<float> p { area.getX() + area.getWidth() * (float) share,
                                     area.getY() + area.getHeight() - v * area.getHeight() };
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}
} // namespace tarven::autodraw
