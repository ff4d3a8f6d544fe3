#include "ui/SnapSlider.h"

#include <cmath>
#include <utility>

namespace pelto::ui
{
SnapSlider::SnapSlider (SliderStyle style, TextEntryBoxPosition textBoxPosition)
    : juce::Slider (style, textBoxPosition)
{
}

SnapSlider::~SnapSlider() = default;

void SnapSlider::mouseDown (const juce::MouseEvent& e)
{
    popupPress = e.mods.isPopupMenu();
    if (! popupPress)
        juce::Slider::mouseDown (e);
}

void SnapSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! popupPress)
        juce::Slider::mouseDrag (e);
}

void SnapSlider::mouseUp (const juce::MouseEvent& e)
{
    if (std::exchange (popupPress, false))
        return;
    juce::Slider::mouseUp (e);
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
