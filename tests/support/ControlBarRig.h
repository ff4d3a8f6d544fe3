/*
 * Puts a real control bar over a processor and a bare component, with recording fakes for its
 * dialogs and its timer stopped, so that a test drives each step by hand. The constructor gets its
 * bar from makeBar(), which also aims `dialogs` at the newest bar's fake. Clicks, ticks and box
 * choices go into the bar; the box's menu, the preset folder and the recorded dialog requests show
 * what came of them.
 */
#pragma once

#include "core/Settings.h"
#include "support/FakeDialogs.h"
#include "support/ProbedProcessor.h"
#include "support/SyntheticMouse.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/Controls.h"

#include <map>

namespace testing_support
{
/** A control bar on a plain component with its dialogs faked, in a home of
    its own: what the bar's tests share. */
class ControlBarRig : public ::testing::Test
{
protected:
    ControlBarRig() { bar = makeBar(); }

    std::unique_ptr<pelto::ui::Controls> makeBar()
    {
        auto made = std::make_unique<pelto::ui::Controls> (proc, panel);
        made->stopTimer(); // tests tick it themselves
        // The raw pointer is taken before the fake moves into the bar, so `dialogs` dangles once
        // that bar is destroyed. The fake then sets dialogsGone, which the rig never resets.
        auto fake = std::make_unique<FakeDialogs> (&dialogsGone);
        dialogs = fake.get();
        made->dialogs = std::move (fake);
        // click() lands at (10, 10), which lies inside 40 x 24. The controls may overlap because
        // each click is sent straight to its button.
        for (juce::Component* c : { (juce::Component*) &made->prevButton, (juce::Component*) &made->nextButton,
                                    (juce::Component*) &made->undoButton, (juce::Component*) &made->aButton,
                                    (juce::Component*) &made->bButton, (juce::Component*) &made->langButton,
                                    (juce::Component*) &made->themeButton, (juce::Component*) &made->presetBox })
            c->setBounds (0, 0, 40, 24);
        made->applyLanguage();
        return made;
    }

    static void click (juce::Button& button) { SyntheticMouse (button).click ({ 10.0f, 10.0f }); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            bar->timerCallback();
    }

    /** Chooses a box item as the user does. */
    void choose (int id) { bar->presetBox.setSelectedId (id, juce::sendNotificationSync); }

    juce::File folder() const { return home.tarven().getChildFile ("presets/Tarven Brimlet"); }
    juce::File desktop() const { return home.home().getChildFile ("Desktop"); }

    juce::File userFile (const juce::String& name) const { return folder().getChildFile (name + ".json"); }

    void writeUserPreset (const juce::String& name, const juce::String& text) const
    {
        (void) folder().createDirectory();
        // A failed write is recorded as a test failure, but the test carries on.
        EXPECT_TRUE (userFile (name).replaceWithText (text));
    }

    /** Name and bytes of every file in the user preset folder. */
    std::map<juce::String, juce::String> storedPresets() const
    {
        // Keyed by file name, so two snapshots compare equal whatever order the directory lists
        // its files in.
        std::map<juce::String, juce::String> stored;
        for (const auto& f : folder().findChildFiles (juce::File::findFiles, false))
            stored[f.getFileName()] = f.loadFileAsString();
        return stored;
    }

    /** (id, text) of the box's items, separators as (0, "-"), headings as (0, text). */
    std::vector<std::pair<int, juce::String>> boxItems() const
    {
        std::vector<std::pair<int, juce::String>> items;
        // The iterator stays at the top level: a submenu gives one entry and its contents none.
        for (juce::PopupMenu::MenuItemIterator it (*bar->presetBox.getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();
            items.emplace_back (item.itemID, item.isSeparator ? juce::String ("-") : item.text);
        }
        return items;
    }

    // Writes the setting only and makes no call on the bar.
    void useFrench (bool french) const { pelto::Settings::set ("lang", french ? "fr" : "en"); }

    // Members are destroyed in reverse order, so `bar` stays last: it goes while the panel, the
    // processor and the flag its fake writes still exist. JUCE's GUI comes first and outlives them
    // all.
    const juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    ThemeReset theme;
    ProbedProcessor proc;
    juce::Component panel;
    bool dialogsGone = false;
    FakeDialogs* dialogs = nullptr;
    std::unique_ptr<pelto::ui::Controls> bar;
};
} // namespace testing_support
