#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto::ui
{
/** A slider that leaves popup clicks (right button or control key) to the
    window's parameter menu and, while dragged, snaps to its double-click value
    when it comes within 2.5 % of the travel of it. */
class SnapSlider : public juce::Slider
{
public:
    SnapSlider() = default;
    SnapSlider (SliderStyle style, TextEntryBoxPosition textBoxPosition);
    ~SnapSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

    static constexpr double snapDistance = 0.025;

    /** A click for the parameter menu: right button, or the control key on
        every platform (not only where JUCE counts it so). */
    static bool isPopupClick (const juce::MouseEvent& e) noexcept
    {
        return e.mods.isRightButtonDown() || e.mods.isCtrlDown() || e.mods.isPopupMenu();
    }

private:
    JUCE_DECLARE_NON_COPYABLE (SnapSlider)
};
} // namespace pelto::ui
