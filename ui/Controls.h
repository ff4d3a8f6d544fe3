#pragma once

#include "core/ProcessorBase.h"
#include "ui/PresetDialogs.h"
#include "ui/UserPresetList.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace pelto::ui
{
/** The frame's control bar: preset box with previous and next, preset-change
    undo, the A and B comparison, BYPASS, language and theme, and the voice
    scan's button and label. A timer, not a component: its widgets are
    children of the frame, which lays them out; the bar gives them their texts
    and behaviour and keeps them in step with the processor on its timer.

    Dialogs, choosers and menus answer later, possibly after the window closed:
    their handlers hold the bar through a weak reference. */
class Controls : public juce::Timer
{
public:
    /** Box ids of the three file actions; factory presets are index + 1, user
        presets userIdBase + their place in the sorted list. */
    static constexpr int userIdBase = 1000, saveId = 9001, exportId = 9002, importId = 9003;

    /** Builds the widgets and adds them to the panel, which lays them out. */
    Controls (ProcessorBase& processor, juce::Component& panel);
    ~Controls() override;

    /** Texts every widget in the language of `french`, then calls onLanguage. */
    void applyLanguage();

    /** Fills the preset box and selects the current preset; the list is rebuilt
        when forced or when the presets it lists changed. */
    void syncPresets (bool force);

    /** The box id of the processor's current preset. */
    int expectedPresetId() const;

    /** Undo button face, enablement and opacity from the two preset stacks. */
    void refreshUndo();

    /** The three file actions of the preset box. */
    void askSavePreset();
    void exportPresetFile();
    void importPresetFile();

    /** The theme menu as the theme button shows it, and what its result does. */
    static juce::PopupMenu themeMenu();
    static void themeChosen (int result, juce::Component* button);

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

    /** The dialogs the file actions open; tests put their own in place. */
    std::unique_ptr<PresetDialogs> dialogs;

    /** The user presets as last listed. */
    UserPresetList userList;

private:
    void presetChosen();
    void stepPreset (bool forward);
    void undoStep();
    void compareClicked (int slot);
    void switchLanguage();
    void showThemeMenu();

    void saveAnswered (int result, const juce::String& typed);
    void exportChosen (const juce::File& chosen);
    void importChosen (const juce::File& chosen);
    void openExportChooser (const juce::File& proposed);
    /** Opens a chooser whose answer goes to `answer` while the bar lives. */
    void openChooser (const PresetDialogs::FileRequest& request, void (Controls::*answer) (const juce::File&));
    void showMessage (PresetDialogs::Icon icon, const juce::String& title, const juce::String& message);

    /** The text of a pair in the bar's language. */
    juce::String t (const char* english, const char* frenchText) const;

    // What the box was last built from.
    juce::StringArray boxUserNames;
    int boxFactoryItems = -1;

    // The voice scan.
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

    JUCE_DECLARE_WEAK_REFERENCEABLE (Controls)
    JUCE_DECLARE_NON_COPYABLE (Controls)
};
} // namespace pelto::ui
