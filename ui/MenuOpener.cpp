/*
 * Opens a menu through one shared replacement function or, while that is empty, through JUCE's
 * asynchronous menu, working on a local copy of the caller's menu.
 */
#include "ui/MenuOpener.h"

namespace pelto::ui
{
MenuOpener::Open& MenuOpener::replacement()
{
    static Open open;
    return open;
}

void MenuOpener::show (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, Done done)
{
    if (auto& open = replacement())
    {
        open (menu, options, std::move (done));
        return;
    }

    juce::PopupMenu shown (menu);
    if (done)
        shown.showMenuAsync (options, std::move (done));
    else
        shown.showMenuAsync (options);
}
} // namespace pelto::ui
