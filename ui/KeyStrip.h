#pragma once

#include "core/ProcessorBase.h"
#include "ui/WindowDialogs.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace pelto::ui
{
/** The frame's key-source strip along the header: sidechain without routing.
    The box lists the other instances of the maker's plug-ins on the link bus;
    the one picked drives this one's ducking ("duck", "duck_depth"). A status
    line says which source feeds this track, and a help button explains it.
    It keeps its list current on its own timer, hidden or not. */
class KeyStrip : public juce::Component, public juce::Timer
{
public:
    explicit KeyStrip (ProcessorBase& processor);
    ~KeyStrip() override;

    /** Rebuilds the list of sources and, when it changed or `force` is set,
        re-texts the strip and refills the box with the saved choice selected. */
    void refresh (bool force);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** Where the help message goes; tests replace it to read the message. */
    std::function<void (const juce::MessageBoxOptions&)> showMessage;

    /** The help message in the strip's language. */
    juce::MessageBoxOptions helpMessage();

    /** The status line: the source feeding this track, or none. */
    juce::String statusText() const;

    /** The depth as shown: "duck_depth" in whole percent. */
    juce::String depthText() const;

    /** Combo-box id of the no-source entry; entry k of shownNames is firstSourceId + k. */
    static constexpr int noSourceId = 1, firstSourceId = 100;

    ProcessorBase& processor;
    juce::ComboBox sourceBox;
    juce::ToggleButton duckToggle;
    juce::Slider depthSlider;
    juce::TextButton helpButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> duckAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> depthAttachment;
    juce::StringArray shownNames;
    juce::Rectangle<int> statusArea;
    juce::Rectangle<int> depthTextArea;
    bool french = false;     // language of the texts last applied
    WindowDialogs dialogs;   // closes the help box left open when the strip goes
    bool rebuilding = false; // the box is being refilled: its changes are not picks
    juce::String paintedLook;  // what the last paint showed: status, its lamp and the depth

private:
    void applyTexts();
    void sourcePicked();
    juce::String savedChoice() const;

    JUCE_DECLARE_NON_COPYABLE (KeyStrip)
};
} // namespace pelto::ui
