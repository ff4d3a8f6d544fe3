/*
 * Puts up three kinds of dialog and returns at once; answers come later through callbacks. Name
 * prompts and messages are alert windows that both pass through open, which records a weak pointer
 * to each so the destructor can delete those still showing. File choosers take another path: the
 * caller's slot owns them, so the destructor leaves them alone.
 */
#include "ui/WindowDialogs.h"

namespace pelto::ui
{
WindowDialogs::~WindowDialogs()
{
    // Their completions still arrive, with result 0, and find their caller gone.
    for (auto& window : windows)
        window.deleteAndZero();
}

void WindowDialogs::open (juce::AlertWindow* window, juce::ModalComponentManager::Callback* callback)
{
    // A window that was dismissed has deleted itself and left a null pointer here; dropping those
    // keeps the list from growing with each dialog.
    windows.erase (std::remove_if (windows.begin(), windows.end(), [] (const auto& w) { return w == nullptr; }),
                   windows.end());
    windows.emplace_back (window);
    // The last argument makes the window delete itself on dismissal, so nothing else may own it.
    // JUCE takes over the callback, which may be null.
    window->enterModalState (true, callback, true);
}

void WindowDialogs::askName (juce::Component& near, const NameRequest& request,
                             std::function<void (int, const juce::String&)> done)
{
    auto* window = new juce::AlertWindow (request.title, request.message, juce::MessageBoxIconType::NoIcon, &near);
    window->setLookAndFeel (&near.getLookAndFeel());
    window->addTextEditor ("name", request.text, request.label);
    window->addButton (request.saveText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (request.cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The handler runs before the window deletes itself, unless the window was
    // closed from here: then there is no field left to read.
    juce::Component::SafePointer<juce::AlertWindow> safe (window);
    // The lambda doesn't capture this object, because it can run after the destructor. Save gives
    // 1 and the typed text, Escape gives 0, and a window already deleted gives 0 and an empty
    // name.
    open (window, juce::ModalCallbackFunction::create ([safe, done = std::move (done)] (int result) {
              const auto name = safe != nullptr ? safe->getTextEditorContents ("name") : juce::String();
              done (safe != nullptr ? result : 0, name);
          }));
    // Typing goes straight into the name, as in any name box.
    if (auto* field = window->getTextEditor ("name"))
        field->grabKeyboardFocus();
}

void WindowDialogs::chooseFile (std::unique_ptr<juce::FileChooser>& slot, const FileRequest& request,
                                std::function<void (const juce::File&)> done)
{
    // Filling the slot destroys any chooser it held, and the new one must stay there until it has
    // answered.
    slot = std::make_unique<juce::FileChooser> (request.title, request.start, request.pattern);
    const int flags = juce::FileBrowserComponent::canSelectFiles
                      | (request.saving ? juce::FileBrowserComponent::saveMode
                                              | juce::FileBrowserComponent::warnAboutOverwriting
                                        : juce::FileBrowserComponent::openMode);
    // Cancelling also calls done, with an empty File, so callers must check for it.
    slot->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& chooser) {
        done (chooser.getResult());
    });
}

void WindowDialogs::showMessage (juce::Component& near, Icon icon, const juce::String& title,
                                 const juce::String& message)
{
    const auto type = icon == Icon::warning ? juce::MessageBoxIconType::WarningIcon
                                            : juce::MessageBoxIconType::InfoIcon;
    auto* window = near.getLookAndFeel().createAlertWindow (title, message, "OK", {}, {}, type, 1, &near);
    open (window, nullptr);
}
} // namespace pelto::ui
