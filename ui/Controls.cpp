#include "ui/Controls.h"

#include "core/Settings.h"

namespace pelto::ui
{
Controls::Controls (ProcessorBase& owner, juce::Component& panel) : processor (owner)
{
    presetBox.getProperties().set ("preset", true);

    prevButton.getProperties().set ("icon", "chevronL");
    nextButton.getProperties().set ("icon", "chevronR");
    undoButton.getProperties().set ("icon", "undo");

    int slot = 0;
    for (auto* button : { &aButton, &bButton })
    {
        button->setButtonText (slot == 0 ? "A" : "B");
        button->setRadioGroupId (4712);
        button->setClickingTogglesState (true);
        button->setToggleState (processor.abIndex == slot, juce::dontSendNotification);
        button->getProperties().set ("ab", true);
        ++slot;
    }

    bypassButton.setButtonText ("BYPASS");
    bypassButton.setClickingTogglesState (true);
    bypassButton.onClick = [this] {
        if (onBypass)
            onBypass (bypassButton.getToggleState());
    };
    if (processor.params != nullptr && processor.params->getParameter ("bypass") != nullptr)
        bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            *processor.params, "bypass", bypassButton);

    zoomButton.setButtonText ("100%");

    for (juce::Component* widget : std::initializer_list<juce::Component*> {
             &presetBox, &prevButton, &nextButton, &undoButton, &aButton, &bButton, &bypassButton, &zoomButton,
             &langButton, &scanButton, &voiceLabel })
        panel.addAndMakeVisible (widget);

    themeButton.getProperties().set ("icon", "palette");
    panel.addAndMakeVisible (themeButton);

    french = Settings::french();
    langButton.setButtonText (french ? "FR" : "EN");
    setUpScan();
    startTimer (66);
}

Controls::~Controls()
{
    // A scan still running would leave the audio thread capturing for nobody;
    // its result goes with the window, as an unfinished scan.
    if (scanning)
        endScanCapture();
    bypassAttachment.reset();
}

void Controls::applyLanguage()
{
    langButton.setButtonText (french ? "FR" : "EN");
    applyScanLanguage();
    if (onLanguage)
        onLanguage();
}

void Controls::timerCallback()
{
    scanTick();
    refreshVoice();
}
} // namespace pelto::ui
