#include "editor/Editor.h"

BrimletEditor::BrimletEditor (BrimletProcessor& owner)
    : juce::AudioProcessorEditor (owner)
{
    setSize (720, 420);
}

BrimletEditor::~BrimletEditor() = default;

void BrimletEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff17181b));
    g.setColour (juce::Colour (0xffd8d4cc));
    g.setFont (22.0f);
    g.drawText ("BRIMLET", getLocalBounds(), juce::Justification::centred);
}

juce::AudioProcessorEditor* BrimletProcessor::createEditor()
{
    if (params->state.getProperty ("splash_done", false))
        splashDone = true;
    return new BrimletEditor (*this);
}
