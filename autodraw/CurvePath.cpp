#include "autodraw/CurvePath.h"

#include <cmath>

namespace tarven::autodraw
{
juce::Path curvePath (const std::vector<AutoRec::Pt>& pts, bool stepped, double from, double to,
                      juce::Rectangle<float> area)
{
    juce::Path path;
    if (! (from < to) || pts.empty())
        return path;

    const int n = std::max ((int) std::trunc (area.getWidth()), 8);
    for (int i = 0; i <= n; ++i)
    {
        const auto t = from + (to - from) * (double) i / (double) n;
        const auto v = AutoRec::valueAtPts (pts, stepped, t);
        const juce::Point<float> p (area.getX() + area.getWidth() * (float) i / (float) n,
                                    area.getBottom() - v * area.getHeight());
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}
} // namespace tarven::autodraw
