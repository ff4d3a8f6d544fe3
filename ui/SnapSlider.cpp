#include "ui/SnapSlider.h"

#include <cmath>

namespace pelto::ui
{
SnapSlider::SnapSlider (SliderStyle style, TextEntryBoxPosition textBoxPosition)
    : juce::Slider (style, textBoxPosition)
{
}

SnapSlider::~SnapSlider() = default;

void SnapSlider::mouseDown (const juce::MouseEvent& e)
{
    // Left to the window's parameter menu; the slider's drag and release of
    // that press find no thumb held and change nothing.
    if (! isPopupClick (e))
        juce::Slider::mouseDown (e);
}

void SnapSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (e, wheel);
}

double SnapSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    if (dragMode == notDragging || ! isDoubleClickReturnEnabled())
        return attemptedValue;

    const double home = getDoubleClickReturnValue();
    const double distance = valueToProportionOfLength (attemptedValue) - valueToProportionOfLength (home);
    return std::abs (distance) < snapDistance ? home : attemptedValue;
}
} // namespace pelto::ui
