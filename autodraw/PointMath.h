#pragma once

#include "core/AutoRec.h"

#include <cstdint>
#include <vector>

namespace tarven::autodraw
{
/** The point arithmetic of the timeline editor that needs no window: rounding,
    a control's value steps, thinning a line and merging written points. */
namespace pointmath
{
/** round (x), halves away from zero. */
double roundAway (double x) noexcept;

/** The passage that starts with this shape code is a straight line. */
bool isStraight (float shapeCode) noexcept;

/** The value brought onto the control's steps: 0 or 1 for a switch, one of
    its n steps for a discrete control of 2 to 4095 steps, else unchanged. A
    missing parameter leaves the value as it is. */
float onSteps (const juce::RangedAudioParameter* param, float value) noexcept;

/** Marks in `keep` the points between `first` and `last` (both already kept)
    that the line needs so that no dropped point lies more than `tolerance`
    from the line between its kept neighbours. The ends of every passage that
    is not a straight line are kept as well, since a straight line between
    other points would not draw their curve. Works with its own stack, so a
    long lane costs no deep recursion. */
void rdp (const std::vector<AutoRec::Pt>& points, size_t first, size_t last, float tolerance, std::vector<char>& keep);

/** A stepped lane thinned: the first and last points and every point whose
    value differs from the one before it. */
std::vector<AutoRec::Pt> thinStepped (const std::vector<AutoRec::Pt>& points);

/** Writes `added` (sorted by position) into `points` (sorted) in one pass:
    every point lying within `window` of an added point goes, and each added
    point lands before the first remaining point not earlier than it. */
void mergeWritten (std::vector<AutoRec::Pt>& points, const std::vector<AutoRec::Pt>& added, double window);

/** Two display texts speak of the same kind of quantity: both carry the same
    unit after their number (milli and kilo aside: "ms" and "s", "kHz" and
    "Hz"), or one of them carries none. */
bool sameKindOfUnit (const juce::String& a, const juce::String& b);
} // namespace pointmath
} // namespace tarven::autodraw
