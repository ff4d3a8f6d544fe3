#pragma once

#include "core/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in window. */
class BrimletEditor : public juce::AudioProcessorEditor
{
public:
    explicit BrimletEditor (BrimletProcessor& owner);
    ~BrimletEditor() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrimletEditor)
};
