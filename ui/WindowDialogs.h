#pragma once

#include "ui/PresetDialogs.h"

#include <vector>

namespace pelto::ui
{
/** The control bar's dialogs as desktop windows: JUCE's alert windows and
    file choosers, all asynchronous. The alert windows are desktop windows of
    their own that would outlive the plug-in window and the look they are
    drawn with, so they are closed when this object goes. */
class WindowDialogs : public PresetDialogs
{
public:
    WindowDialogs() = default;
    ~WindowDialogs() override;

    void askName (juce::Component& near, const NameRequest& request,
                  std::function<void (int, const juce::String&)> done) override;
    void chooseFile (std::unique_ptr<juce::FileChooser>& slot, const FileRequest& request,
                     std::function<void (const juce::File&)> done) override;
    void showMessage (juce::Component& near, Icon icon, const juce::String& title,
                      const juce::String& message) override;

    /** Shows the window modally without blocking; it deletes itself when
        dismissed, and this object closes it when it goes first. */
    void open (juce::AlertWindow* window, juce::ModalComponentManager::Callback* callback);

private:

    std::vector<juce::Component::SafePointer<juce::AlertWindow>> windows;

    JUCE_DECLARE_NON_COPYABLE (WindowDialogs)
};
} // namespace pelto::ui
