#pragma once

#include "ui/SnapSlider.h"

#include <functional>
#include <memory>

namespace pelto::ui
{
/** A horizontal bar slider drawn as a sunken pill with a metal thumb, its
    caption at the left and its value at the right. With a typed-value
    callback, a click on the value half opens a field to type a value in;
    moving 4 pixels or more turns the click into a drag. */
class PillSlider : public SnapSlider
{
public:
    PillSlider();
    ~PillSlider() override;

    void setCaption (const juce::String& text);
    const juce::String& getCaption() const noexcept { return caption; }

    /** Receives the text the user committed in the value field; the owner
        converts it and sets the parameter. */
    std::function<void (const juce::String&)> onTypedValue;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Opens the value field over the value half, its text selected. */
    void openEditor();

    /** The value field while the user types in it, else null. */
    juce::TextEditor* getEditor() const noexcept;

    /** The right half, 4 pixels in from every side: where a click types. */
    juce::Rectangle<float> valueHalf() const;

    /** A press must move this far before it drags instead of typing. */
    static constexpr int dragThreshold = 4;

private:
    void closeEditor (bool commit);

    juce::String caption;
    std::unique_ptr<juce::TextEditor> editor;
    bool pending = false;

    JUCE_DECLARE_NON_COPYABLE (PillSlider)
};
} // namespace pelto::ui
