#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace testing_support
{
/** One item of a pop-up menu as a test reads it. */
struct MenuLine
{
    juce::String text;
    int id;
    bool enabled, ticked, header;
};

/** What a menu holds, item by item, read with JUCE's item iterator. */
inline std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        lines.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSectionHeader });
    }
    return lines;
}
} // namespace testing_support
