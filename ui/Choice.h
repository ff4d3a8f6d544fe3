#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace pelto::ui
{
/** A combo box bound to a choice parameter, its caption painted in upper case
    above it. */
class Choice : public juce::Component
{
public:
    Choice (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    ~Choice() override;

    /** The caption, in the current language. */
    void setCaption (const juce::String& text);
    const juce::String& getCaption() const noexcept { return caption; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ComboBox& getBox() noexcept { return box; }

private:
    juce::ComboBox box;
    juce::String caption;
    juce::AudioParameterChoice* parameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (Choice)
};
} // namespace pelto::ui
