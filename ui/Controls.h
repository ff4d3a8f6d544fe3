#pragma once

#include "core/ProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace pelto::ui
{
/** The frame's control bar: preset box with previous and next, preset-change
    undo, the A and B comparison, BYPASS, language and theme, and the voice
    scan's button and label. A timer, not a component: its widgets are
    children of the frame, which lays them out. */
class Controls : public juce::Timer
{
public:
    /** Builds the widgets and adds them to the panel, which lays them out. */
    Controls (ProcessorBase& processor, juce::Component& panel);
    ~Controls() override;

    /** Texts every widget in the language of `french`, then calls onLanguage. */
    void applyLanguage();

    void timerCallback() override;

    // The voice scan.
    /** Shows the current pitch in the voice label, unless it is being edited. */
    void refreshVoice();
    /** Ends a running scan and stores the median of its voiced frames. */
    void stopScan();
    /** The pitch in Hz that text typed into the voice label stands for: a
        number strictly between 40 and 1200, or a note name ("Sol3", "G3",
        "do#", "mib3"; octave 3 when none is typed); 0 for anything else. A
        note far above hearing gives infinity. */
    static double typedPitch (const juce::String& text);

    std::function<void()> onLanguage;     // after every re-texting
    std::function<void (bool)> onBypass;  // after a click on BYPASS, with its new state
    std::function<void()> onUndo;         // after every undo or redo step
    std::unique_ptr<juce::FileChooser> fileChooser;

    ProcessorBase& processor;

    juce::ComboBox presetBox;
    juce::TextButton prevButton, nextButton, undoButton, aButton, bButton, bypassButton, zoomButton, langButton,
        scanButton, themeButton;
    juce::Label voiceLabel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;

    bool french = false;    // language of the texts last applied
    bool scanning = false;  // a voice scan runs
    bool syncing = false;   // the preset box is being rebuilt or reselected
    int scanStart = 0;
    int ticks = 0;

private:
    void setUpScan();
    void applyScanLanguage();
    void scanClicked();
    void scanTick();
    void endScanCapture();
    void voiceEditorShown();
    void voiceTyped();
    /** Sets "voix_hz" and the voice profile to the pitch kept within the
        parameter's range; false, storing nothing, for a pitch that is not a
        finite number above 0. */
    bool storePitch (double hz, int voicedFrames);
    double voicePitchParameter() const;

    JUCE_DECLARE_NON_COPYABLE (Controls)
};
} // namespace pelto::ui
