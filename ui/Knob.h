#pragma once

#include "ui/SnapSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace pelto::ui
{
/** The window's rotary control: a dial bound to one parameter, the control's
    name in upper case under it and the parameter's value below that, which the
    user clicks to type a new value. Double-click or Alt-click on the dial
    returns it to the default. */
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::String displayName);
    ~Knob() override;

    /** The shown name, the dial's tooltip and the typing hint's language. */
    void setTexts (const juce::String& name, const juce::String& help, bool french);

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

    SnapSlider& getDial() noexcept { return dial; }
    juce::Label& getValueLabel() noexcept { return valueLabel; }
    const juce::String& getShownName() const noexcept { return shownName; }
    const juce::String& getDisplayName() const noexcept { return displayName; }
    const juce::String& getParameterId() const noexcept { return parameterId; }

    /** The typing hint of the value label. */
    static juce::String typingHint (bool french);

    /** Size and tracking of the name's bold lettering that fit the width. */
    struct NameFit
    {
        float size, tracking;
    };
    static NameFit fitName (const juce::String& upperName, float availableWidth);

    /** The bold lettering of the name at a fitted size. */
    static juce::Font nameFont (float size);

private:
    void showValue();
    void valueTyped();

    SnapSlider dial;
    const juce::String parameterId;
    juce::String shownName;
    const juce::String displayName;
    juce::Label valueLabel;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (Knob)
};
} // namespace pelto::ui
