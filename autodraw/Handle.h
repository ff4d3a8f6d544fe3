#pragma once

#include "core/AutoRec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarven::autodraw
{
/** The metal tab on the panel's right edge: opens and closes the automation
    drawer, and shows the recorder's REC light (pulsing while it writes). */
class Handle : public juce::Component,
               public juce::SettableTooltipClient,
               public juce::Timer
{
public:
    explicit Handle (AutoRec& recorder);
    ~Handle() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    std::function<void()> onClick;
    bool drawerOpen = false;
    AutoRec& rec;
    bool wasArmed = false;
    bool french = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Handle)
};
} // namespace tarven::autodraw
