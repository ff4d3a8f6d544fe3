#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto::ui
{
/** A text button with a brushed-metal pill face, an accent ring while on and
    an optional icon before its text. */
class Pill : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;
    ~Pill() override;

    /** The icon's name, null for a pill with text only. */
    const char* icon = nullptr;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE (Pill)
};
} // namespace pelto::ui
