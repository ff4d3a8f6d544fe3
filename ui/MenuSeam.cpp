/*
 * Routes each menu request through one function pointer that callers can swap; the default copies
 * the menu, since showMenuAsync cannot be called on a const one.
 */
#include "ui/MenuSeam.h"

namespace pelto::ui
{
MenuShower& menuShower()
{
    static MenuShower shower = [] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                   std::function<void (int)> done) { juce::PopupMenu (menu).showMenuAsync (options, std::move (done)); };
    return shower;
}

void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> done)
{
    menuShower() (menu, options, std::move (done));
}
} // namespace pelto::ui
