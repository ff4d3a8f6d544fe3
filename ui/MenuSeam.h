#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pelto::ui
{
/** Every pop-up menu of the window opens through here, asynchronously. Tests
    replace the shower to read the menu and call its completion themselves. */
using MenuShower = void (*) (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                             std::function<void (int)> done);

MenuShower& menuShower();

/** Shows the menu with the current shower. */
void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> done);
} // namespace pelto::ui
