#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pelto::ui
{
/** Where the window's pop-up menus open. By default JUCE's asynchronous menu;
    a test puts its own opener in place, reads the menu it is handed and
    answers for the user, so no desktop window is ever opened. */
class MenuOpener
{
public:
    /** Receives the chosen item's id, 0 when the menu was dismissed. */
    using Done = std::function<void (int)>;
    using Open = std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&, Done)>;

    /** Shows the menu asynchronously; `done` may be empty. A callback that
        reaches back into a component must hold it through a SafePointer: the
        menu is a desktop window of its own and can outlive its target. */
    static void show (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, Done done = {});

    /** The opener in use instead of JUCE's menu while not empty. */
    static Open& replacement();
};
} // namespace pelto::ui
