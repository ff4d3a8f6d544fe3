/*
 * Swaps the window's menu opener for one that copies the menu and keeps its callback, then puts
 * the earlier opener back on destruction. The replacement finds its target through a static
 * pointer, so one capture is served at a time. A test opens a menu, reads lines() and answers with
 * choose().
 */
#pragma once

#include "ui/MenuOpener.h"

#include <functional>
#include <vector>

namespace testing_support
{
/** While it lives, every menu the window opens is kept here instead of shown;
    the test reads it and answers it through `done`. */
struct MenuCapture
{
    MenuCapture()
    {
        saved = pelto::ui::MenuOpener::replacement();
        current() = this;
        pelto::ui::MenuOpener::replacement() = [] (const juce::PopupMenu& m, const juce::PopupMenu::Options& options,
                                      std::function<void (int)> whenChosen) {
            auto* c = current();
            ++c->opened;
            // A copy, so the items can still be read after the opener's own menu has gone.
            c->menu = m;
            c->columns = options.getMaximumNumColumns();
            c->done = std::move (whenChosen);
        };
    }

    ~MenuCapture()
    {
        pelto::ui::MenuOpener::replacement() = saved;
        current() = nullptr;
    }

    struct Line
    {
        juce::String text;
        int id;
        bool enabled, ticked, header, separator;
    };

    std::vector<Line> lines() const
    {
        std::vector<Line> list;
        // Submenus are not entered; each shows as a single line.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            list.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSectionHeader, item.isSeparator });
        }
        return list;
    }

    /** Answers the last menu and forgets it. */
    void choose (int id)
    {
        // The callback is taken out before it runs because it may open another menu, which fills
        // `done` again; clearing afterwards would wipe that new callback. A second choose() for
        // the same menu does nothing.
        auto answer = std::move (done);
        done = nullptr;
        if (answer)
            answer (id);
    }

    int opened = 0;
    int columns = 0;
    juce::PopupMenu menu;
    std::function<void (int)> done;

private:
    static MenuCapture*& current()
    {
        static MenuCapture* c = nullptr;
        return c;
    }
    pelto::ui::MenuOpener::Open saved;
};
} // namespace testing_support
