/*
 * Fills a combo box from a parameter's choices and lets an attachment keep the two in step.
 */
#include "ui/Choice.h"

#include "ui/Lettering.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"

namespace pelto::ui
{
Choice::Choice (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    addAndMakeVisible (box);

    // Null for an unknown ID and for a parameter that is no choice.
    parameter = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (parameterId));
    if (parameter == nullptr)
        return; // nothing to bind: the box stays empty

    // Item IDs start at 1, since 0 means no selection in a ComboBox. The items must exist before
    // the attachment selects the current one.
    int id = 1;
    for (const auto& text : parameter->choices)
        box.addItem (text, id++);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, parameterId, box);
}

Choice::~Choice()
{
    attachment.reset();
}

void Choice::setCaption (const juce::String& text)
{
    caption = text;
    repaint();
}

void Choice::resized()
{
    const int h = juce::jmin (getHeight(), 30);
    box.setBounds (0, getHeight() - h, getWidth(), h);
}

void Choice::paint (juce::Graphics& g)
{
    g.setFont (kit::bold (16.68f));
    g.setColour (vx::plateInk);
    // The lowest 34 units stay free: up to 30 for the box and 4 as a gap.
    drawSpaced (g, upper (caption), { 0.0f, 0.0f, (float) getWidth(), (float) getHeight() - 34.0f },
                juce::Justification::centred, 1.2f);
}
} // namespace pelto::ui
