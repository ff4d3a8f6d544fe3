// The window-free point arithmetic of the timeline editor.

#include "autodraw/PointMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarven::autodraw::pointmath
{
double roundAway (double x) noexcept
{
    return std::round (x);  // std::round already rounds halves away from zero
}

bool isStraight (float code) noexcept
{
    // The curve reads codes from 1.5 up as S-curves and holds, and any other
    // code of at least 1e-4 in size as a bend; a code that is not a number
    // draws a straight line.
    return ! (code >= 1.5f) && ! (std::abs (code) >= 1.0e-4f);
}

float onSteps (const juce::RangedAudioParameter* param, float value) noexcept
{
    if (param == nullptr)
        return value;
    if (param->isBoolean())
        return value >= 0.5f ? 1.0f : 0.0f;
    if (param->isDiscrete())
    {
        const int n = param->getNumSteps();
        if (n >= 2 && n <= 4095)
            return (float) (roundAway ((double) value * (n - 1)) / (n - 1));
    }
    return value;
}

namespace
{
/** The straight-line thinning between two kept points, on the value axis. */
void thinStraight (const std::vector<AutoRec::Pt>& points, size_t first, size_t last, float tolerance,
                   std::vector<char>& keep, std::vector<std::pair<size_t, size_t>>& stack)
{
    stack.clear();
    stack.emplace_back (first, last);
    while (! stack.empty())
    {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b < a + 2)
            continue;

        const auto& p = points[a];
        const auto& q = points[b];
        const double span = std::max (q.pos - p.pos, 1.0e-9);
        float worst = -1.0f;
        size_t split = a;
        for (size_t i = a + 1; i < b; ++i)
        {
            const auto f = (float) ((points[i].pos - p.pos) / span);
            const float error = std::abs (points[i].value - (p.value + f * (q.value - p.value)));
            if (error > worst)  // of equal errors the earliest point
            {
                worst = error;
                split = i;
            }
        }

        if (! (worst > tolerance))
            continue;
        keep[split] = 1;
        stack.emplace_back (split, b);
        stack.emplace_back (a, split);
    }
}
} // namespace

void rdp (const std::vector<AutoRec::Pt>& points, size_t first, size_t last, float tolerance, std::vector<char>& keep)
{
    if (last >= points.size() || keep.size() < points.size() || last < first + 2)
        return;

    // A passage that is not straight keeps both its ends: measured against a
    // straight line, its middle would look like an error it is not.
    std::vector<std::pair<size_t, size_t>> stack;
    size_t from = first;
    for (size_t i = first + 1; i <= last; ++i)
    {
        const bool shapedEnd = i < last && (! isStraight (points[i].shape) || ! isStraight (points[i - 1].shape));
        if (shapedEnd || i == last)
        {
            if (shapedEnd)
                keep[i] = 1;
            thinStraight (points, from, i, tolerance, keep, stack);
            from = i;
        }
    }
}

std::vector<AutoRec::Pt> thinStepped (const std::vector<AutoRec::Pt>& points)
{
    std::vector<AutoRec::Pt> kept;
    for (size_t i = 0; i < points.size(); ++i)
        if (i == 0 || i + 1 == points.size() || points[i].value != points[i - 1].value)
            kept.push_back (points[i]);
    return kept;
}

void mergeWritten (std::vector<AutoRec::Pt>& points, const std::vector<AutoRec::Pt>& added, double window)
{
    std::vector<AutoRec::Pt> merged;
    merged.reserve (points.size() + added.size());

    size_t k = 0;      // the next added point to place
    size_t near = 0;   // the first added point that may still lie within the window
    for (const auto& p : points)
    {
        while (near < added.size() && added[near].pos < p.pos - window)
            ++near;
        const bool covered = near < added.size() && added[near].pos <= p.pos + window;

        while (k < added.size() && added[k].pos <= p.pos)
            merged.push_back (added[k++]);
        if (! covered)
            merged.push_back (p);
    }
    while (k < added.size())
        merged.push_back (added[k++]);

    points = std::move (merged);
}

namespace
{
/** What a display text carries after its number, lower case, with a milli or
    kilo prefix taken off the units that take one. */
juce::String unitKindOf (const juce::String& text)
{
    auto t = text.trim();
    int i = 0;
    while (i < t.length() && (juce::CharacterFunctions::isDigit (t[i]) || t[i] == '.' || t[i] == ',' || t[i] == '-'
                              || t[i] == '+' || t[i] == 0x2212 || t[i] == ' '))
        ++i;
    if (i == 0)
        return {};  // not a number first: a step name, which has no unit
    auto unit = t.substring (i).trim().toLowerCase();
    if ((unit.startsWith ("k") || unit.startsWith ("m")) && (unit.substring (1) == "hz" || unit.substring (1) == "s"))
        unit = unit.substring (1);
    if (unit == "sec")
        unit = "s";
    return unit;
}
} // namespace

bool sameKindOfUnit (const juce::String& a, const juce::String& b)
{
    const auto ua = unitKindOf (a), ub = unitKindOf (b);
    return ua.isEmpty() || ub.isEmpty() || ua == ub;
}
} // namespace tarven::autodraw::pointmath
