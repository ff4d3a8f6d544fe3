#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto::ui
{
/** Gives every control of the window the host's parameter menu. Listening to
    the editor and all its children, it acts on a popup click (right button or
    control) released where it was pressed on a control that names its
    parameter in the component property "param": it touches the parameter so
    the host takes it as the last touched one, then shows the host's menu for
    it, or, when the host offers none, a small menu saying how to automate it. */
class HostParamMenu : public juce::MouseListener
{
public:
    HostParamMenu() = default;
    ~HostParamMenu() override;

    void mouseUp (const juce::MouseEvent& e) override;

    /** The menu shown when the host has none: the parameter's name over a
        disabled line on how to automate it. */
    static juce::PopupMenu fallbackMenu (const juce::RangedAudioParameter& param, bool french);

    static juce::String automateHint (bool french);

    static constexpr int nameLength = 48;

    // Set by the editor before it adds the listener; neither is owned.
    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::AudioProcessorEditor* editor = nullptr;

private:
    /** The posted half: after the mouse event is done with, so the host's menu
        never runs inside the window's mouse dispatch. */
    static void touchAndShow (juce::Component::SafePointer<juce::AudioProcessorEditor> editor,
                              juce::RangedAudioParameter& param, juce::Point<int> at, bool french);

    JUCE_DECLARE_NON_COPYABLE (HostParamMenu)
};
} // namespace pelto::ui
