#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace pelto::ui
{
/** One tick of a rotary slider's scale. */
struct ScaleMark
{
    double value;
    double proportion; // along the slider's travel, skew included
    bool isDefault;    // the longer, thicker mark of the double-click value
    bool lit;          // between the resting point and the current value
};

/** The scale's values, ascending, chosen from the slider's range: at most 24
    round steps on a linear range, 21 equal proportions rounded to two
    significant digits on a skewed one, and the slider's default among them
    when it lies strictly inside. Empty for an empty range. */
std::vector<double> scaleValues (juce::Slider& slider);

/** The scale's marks for the current value's proportion. The lit band runs
    from the default on a range that spans zero, else from the start. */
std::vector<ScaleMark> scaleMarks (juce::Slider& slider, float sliderPos);
} // namespace pelto::ui
