/*
 * Stands in for the bar's dialogs by storing each request and returning at once, so nothing is
 * answered until the test calls nameDone or fileDone. Requests pile up in order, while each
 * completion slot holds just the latest one.
 */
#pragma once

#include "ui/PresetDialogs.h"

#include <vector>

namespace testing_support
{
/** The control bar's dialogs without windows: each request is recorded with
    its completion, which the test calls with the answer it wants. */
class FakeDialogs : public pelto::ui::PresetDialogs
{
public:
    struct Message
    {
        Icon icon;
        juce::String title, text;
    };

    explicit FakeDialogs (bool* goneFlag = nullptr) : gone (goneFlag) {}

    // Tells the test that the fake's owner has let it go. The flag must outlive the fake; null
    // means nobody is watching.
    ~FakeDialogs() override
    {
        if (gone != nullptr)
            *gone = true;
    }

    void askName (juce::Component&, const NameRequest& request,
                  std::function<void (int, const juce::String&)> done) override
    {
        names.push_back (request);
        nameDone = std::move (done);
    }

    void chooseFile (std::unique_ptr<juce::FileChooser>& slot, const FileRequest& request,
                     std::function<void (const juce::File&)> done) override
    {
        // Drops any chooser the caller still holds and leaves the slot empty, since no real one is
        // opened.
        slot.reset();
        files.push_back (request);
        fileDone = std::move (done);
    }

    void showMessage (juce::Component&, Icon icon, const juce::String& title, const juce::String& text) override
    {
        messages.push_back ({ icon, title, text });
    }

    std::vector<NameRequest> names;
    std::vector<FileRequest> files;
    std::vector<Message> messages;
    std::function<void (int, const juce::String&)> nameDone;
    std::function<void (const juce::File&)> fileDone;

private:
    bool* gone;
};
} // namespace testing_support
