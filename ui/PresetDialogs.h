#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace pelto::ui
{
/** How the control bar asks the user things: the name box of a save, the
    export and import file choosers and the message boxes. The window's own
    form (WindowDialogs) opens real desktop windows; tests put a form of their
    own in its place and call the completion handlers themselves.

    Completions come later, on the message thread; the caller makes sure they
    find it alive. Destroying the dialogs object dismisses what it opened. */
class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    struct NameRequest
    {
        juce::String title, message, label, text, saveText, cancelText;
    };

    struct FileRequest
    {
        juce::String title;
        juce::File start;  // a file to propose, or the folder to start in
        juce::String pattern;
        bool saving = false; // save mode, asking before it replaces a file; else open mode
    };

    enum class Icon
    {
        info,
        warning
    };

    /** Opens the name box next to `near`, drawn with its look. `done` gets the
        button's result (1 save, 0 cancel) and the text of the name field. */
    virtual void askName (juce::Component& near, const NameRequest& request,
                          std::function<void (int result, const juce::String& name)> done) = 0;

    /** Opens a file chooser held in `slot`, replacing the one held there.
        `done` gets the chosen file, or an empty File when nothing was chosen. */
    virtual void chooseFile (std::unique_ptr<juce::FileChooser>& slot, const FileRequest& request,
                             std::function<void (const juce::File& chosen)> done) = 0;

    /** A message box with its single default button. */
    virtual void showMessage (juce::Component& near, Icon icon, const juce::String& title,
                              const juce::String& message) = 0;
};
} // namespace pelto::ui
