// The control bar: preset box, preset steps, the undo button, A/B, language,
// theme and the resynchronisation on its timer.

#include "support/ControlBarRig.h"

#include "ui/Palette.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

namespace
{
using pelto::ui::Controls;

// Drives one control bar through clicks, box choices and counted timer ticks, then compares its
// widgets with the processor and the files on disk. A choice in the box goes to the processor and
// its undo stack, and the bar shows the result at once. Changes made behind the bar, such as
// edited stacks, renamed files or another bar's language, reach it only through ticks, so those
// tests must run enough of them before checking. Language and theme are shared by the whole
// process as well as saved, so both places are read.
class ControlBar : public testing_support::ControlBarRig
{
protected:
    // Returns a copy, so a snapshot taken before a change can still be compared after it. The
    // numbers are normalised 0 to 1 values, while turn() takes the parameter's own unit, such as
    // 333 for voix_hz.
    std::map<juce::String, float> values() const { return proc.values(); }

    /** A knob move of the user between two preset changes. */
    void turn (const char* id, float unit) const { proc.setUnit (id, unit); }

    juce::String undoIcon() const { return bar->undoButton.getProperties()["icon"].toString(); }
};
} // namespace

TEST_F (ControlBar, BoxListsFactoryPresetsThenUserPresetsThenTheThreeActions)
{
    struct Case
    {
        bool french;
        juce::StringArray users;
        const char* save;
        const char* exportText;
        const char* import;
    };
    // The user names show the sort rule: natural order puts b2 (id 1000) before b10 (id 1001), and
    // ignoring case puts alpha before Zed.
    const Case cases[] = {
        { false, {}, "Save my preset\xe2\x80\xa6", "Export to a file\xe2\x80\xa6", "Import a file\xe2\x80\xa6" },
        { false, { "b10", "b2" }, "Save my preset\xe2\x80\xa6", "Export to a file\xe2\x80\xa6",
          "Import a file\xe2\x80\xa6" },
        { true, { "Zed", "alpha" }, "Enregistrer mon preset\xe2\x80\xa6", "Exporter en fichier\xe2\x80\xa6",
          "Importer un fichier\xe2\x80\xa6" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.users.joinIntoString (","));
        // Clears the user presets of the previous case, which would otherwise still be listed.
        folder().deleteRecursively();
        for (const auto& name : c.users)
            writeUserPreset (name, "{\"rev_mix\": 0.5}");
        useFrench (c.french);
        // Built after the files and the language are in place, because this test runs no ticks
        // that would let an older bar catch up.
        bar = makeBar();

        std::vector<std::pair<int, juce::String>> expected;
        const auto& table = proc.presets();
        // Ids are the table index plus one, since a JUCE combo box keeps id 0 for "nothing
        // selected".
        for (size_t i = 0; i < table.size(); ++i)
            expected.emplace_back ((int) i + 1, table[i].name); // names do not follow the language here
        // Without user presets their separator is left out too, so the first case has a single "-"
        // entry, the one before the actions.
        if (! c.users.isEmpty())
        {
            auto sorted = c.users;
            sorted.sortNatural();
            expected.emplace_back (0, "-");
            for (int k = 0; k < sorted.size(); ++k)
                expected.emplace_back (1000 + k, sorted[k]);
        }
        expected.emplace_back (0, "-");
        expected.emplace_back (9001, juce::String::fromUTF8 (c.save));
        expected.emplace_back (9002, juce::String::fromUTF8 (c.exportText));
        expected.emplace_back (9003, juce::String::fromUTF8 (c.import));

        EXPECT_EQ (boxItems(), expected);
        EXPECT_EQ (bar->presetBox.getSelectedId(), 1);
    }
}

TEST_F (ControlBar, StepsWrapAroundAndStartFromTheLastFactoryPreset)
{
    const int last = (int) proc.presets().size() - 1;
    // Applied directly to the processor, without a tick, so the click has to step from the
    // processor's index and not from what the box still shows.
    proc.applyPreset (last);
    click (bar->nextButton);
    EXPECT_EQ (proc.presetIndex, 0);
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1);

    click (bar->prevButton);
    EXPECT_EQ (proc.presetIndex, last);
    EXPECT_EQ (bar->presetBox.getSelectedId(), last + 1);

    // A user preset loaded: the step moves from the factory preset applied last.
    proc.applyPreset (3);
    writeUserPreset ("Mine", "{\"rev_mix\": 0.25}");
    // Brings the new file into the box at once, instead of running the ticks after which the bar
    // would look at the folder by itself.
    bar->userList.refresh (true);
    bar->syncPresets (false);
    choose (1000);
    ASSERT_EQ (proc.userPreset, "Mine");
    click (bar->nextButton);
    // Loading "Mine" left the factory index at 3, so the next step gives 4, shown as id 5, and
    // clears the user preset name.
    EXPECT_EQ (proc.presetIndex, 4);
    EXPECT_TRUE (proc.userPreset.isEmpty());
    EXPECT_EQ (bar->presetBox.getSelectedId(), 5);
}

TEST_F (ControlBar, OneButtonUndoesThenRedoesAndIsDimmedWhenThereIsNothing)
{
    EXPECT_FALSE (bar->undoButton.isEnabled());
    // JUCE keeps a component's alpha in 8 bits: 0.35 is stored as 89/255, about 0.349, so the
    // check allows one step of 1/255.
    EXPECT_NEAR (bar->undoButton.getAlpha(), 0.35f, 1.0f / 255.0f);
    EXPECT_EQ (undoIcon(), "undo");
    click (bar->undoButton); // disabled: nothing happens
    EXPECT_TRUE (proc.undoStack.empty() && proc.redoStack.empty());

    // Ids 2, 3 and 4 apply presets 1, 2 and 3, one undo step each. The knob moves in between make
    // the state before each change differ from the plain preset, so an undo that merely reapplied
    // the preset would fail.
    choose (2);
    turn ("rev_mix", 0.11f);
    choose (3);
    turn ("rev_mix", 0.22f);
    const auto beforeThird = values();
    choose (4);
    EXPECT_TRUE (bar->undoButton.isEnabled());
    EXPECT_FLOAT_EQ (bar->undoButton.getAlpha(), 1.0f);

    // Undo and redo leave the voice pitch, bypass and the duck pair where they are.
    turn ("voix_hz", 333.0f);
    turn ("bypass", 1.0f);
    turn ("duck", 1.0f);
    turn ("duck_depth", 0.7f);
    auto expected = beforeThird;
    // These four take their present values in the expected map, since undo must not touch them.
    // They are read back with getValue() because the map holds normalised values.
    for (const char* id : { "voix_hz", "bypass", "duck", "duck_depth" })
        expected[id] = proc.param (id).getValue();

    click (bar->undoButton);
    EXPECT_TRUE (testing_support::sameValues (values(), expected));
    EXPECT_EQ (proc.presetIndex, 2);
    EXPECT_EQ (bar->presetBox.getSelectedId(), 3);
    EXPECT_EQ (undoIcon(), "undo");

    // Two steps are left after the first undo. These clicks use them up and return to preset 0;
    // only with the undo stack empty does the button turn into redo.
    click (bar->undoButton);
    click (bar->undoButton);
    ASSERT_TRUE (proc.undoStack.empty());
    EXPECT_EQ (proc.presetIndex, 0);
    EXPECT_EQ (undoIcon(), "redo");
    EXPECT_TRUE (bar->undoButton.isEnabled());
    EXPECT_EQ (bar->undoButton.getTooltip(), "Go back to the preset you just left.");

    // Redo returns to the preset just left, and the face turns back to undo.
    click (bar->undoButton);
    // One redo gives the undo stack an entry again, and undo takes precedence over the redo steps
    // that remain, so the icon flips back at once.
    EXPECT_EQ (proc.presetIndex, 1);
    EXPECT_EQ (bar->presetBox.getSelectedId(), 2);
    EXPECT_EQ (undoIcon(), "undo");
    EXPECT_EQ (bar->undoButton.getTooltip(), "Undo: brings back your settings from before the preset change.");

    int undoCalls = 0;
    // Set only now, so the count covers the next click and none of the earlier ones.
    bar->onUndo = [&undoCalls] { ++undoCalls; };
    click (bar->undoButton);
    EXPECT_EQ (undoCalls, 1);
}

TEST_F (ControlBar, UndoButtonFollowsStacksChangedElsewhere)
{
    // The begin and end calls around applyPreset make the change undoable. The bar had no part in
    // it and learns of it at the tick.
    proc.presetChangeBegin();
    proc.applyPreset (5);
    proc.presetChangeEnd();
    ticks (1);
    EXPECT_TRUE (bar->undoButton.isEnabled());
    EXPECT_EQ (bar->presetBox.getSelectedId(), 6); // the box follows within one tick

    // With both stacks emptied there is neither an undo nor a redo to offer, which is the only
    // state that dims the button.
    proc.undoStack.clear();
    proc.redoStack.clear();
    ticks (1);
    EXPECT_FALSE (bar->undoButton.isEnabled());
    EXPECT_NEAR (bar->undoButton.getAlpha(), 0.35f, 1.0f / 255.0f);
}

TEST_F (ControlBar, ComparisonKeepsEachSideAndNeverMovesBypass)
{
    turn ("rev_mix", 0.31f);
    turn ("voix_hz", 200.0f);
    const auto a = values();

    click (bar->bButton); // B starts as a copy of A
    EXPECT_EQ (proc.abIndex, 1);
    EXPECT_TRUE (testing_support::sameValues (values(), a));

    // Voice pitch and the duck pair are moved on purpose: undo leaves them alone, but an A/B
    // switch must bring them back for each side.
    turn ("rev_mix", 0.77f);
    turn ("voix_hz", 500.0f);
    turn ("duck", 1.0f);
    turn ("duck_depth", 0.9f);
    turn ("bypass", 1.0f);
    const auto b = values();

    click (bar->aButton);
    auto expectedA = a;
    expectedA["bypass"] = proc.param ("bypass").getValue(); // the listening switch stays
    EXPECT_TRUE (testing_support::sameValues (values(), expectedA));
    EXPECT_FLOAT_EQ (proc.unit ("bypass"), 1.0f);

    click (bar->aButton); // the slot in use: nothing
    EXPECT_TRUE (testing_support::sameValues (values(), expectedA));

    click (bar->bButton);
    // No correction for bypass is needed here: it was 1 when b was taken and has stayed 1 since.
    EXPECT_TRUE (testing_support::sameValues (values(), b));
    EXPECT_TRUE (proc.undoStack.empty()); // no undo step either
}

TEST_F (ControlBar, LanguageButtonWritesLangKeepsTheRestAndReachesOtherBars)
{
    // Two unrelated keys are stored first, to show that writing the language updates the settings
    // and does not replace them.
    pelto::Settings::set ("theme", 3);
    pelto::Settings::set ("extra", "kept");
    // Built before the click, so this bar starts in the old language and can only learn the new
    // one by polling.
    auto other = makeBar();
    int languageCalls = 0;
    bar->onLanguage = [&languageCalls] { ++languageCalls; };

    click (bar->langButton);
    const auto file = juce::JSON::parse (pelto::Settings::file());
    EXPECT_EQ (file["lang"].toString(), "fr");
    EXPECT_EQ ((int) file["theme"], 3);
    EXPECT_EQ (file["extra"].toString(), "kept");
    EXPECT_TRUE (bar->french);
    EXPECT_EQ (pelto::Settings::langCache().flag.load(), 1);
    EXPECT_EQ (languageCalls, 1);
    EXPECT_EQ (bar->langButton.getButtonText(), "FR");
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the
    // "a" of "ais" would become part of the escape.
    EXPECT_EQ (bar->langButton.getTooltip(), juce::String::fromUTF8 ("Langue : fran\xc3\xa7" "ais (cliquer pour l'anglais)"));
    EXPECT_EQ (bar->presetBox.getItemText (bar->presetBox.getNumItems() - 1),
               juce::String::fromUTF8 ("Importer un fichier\xe2\x80\xa6"));

    // The other bar of the process takes it at its next language poll.
    std::swap (bar, other);
    ticks (29);
    EXPECT_FALSE (bar->french);
    ticks (1);
    EXPECT_TRUE (bar->french);
    EXPECT_EQ (bar->aButton.getTooltip(), juce::String::fromUTF8 ("R\xc3\xa9glage A : compare deux r\xc3\xa9glages d'un clic."));
    std::swap (bar, other);

    click (bar->langButton);
    EXPECT_EQ (juce::JSON::parse (pelto::Settings::file())["lang"].toString(), "en");
    EXPECT_EQ (bar->langButton.getButtonText(), "EN");
}

TEST_F (ControlBar, ThemeMenuListsFiveThemesAndChoosingOneWritesThemeAndRecolours)
{
    for (const bool french : { false, true })
    {
        useFrench (french);
        std::vector<std::pair<juce::String, bool>> items;
        std::vector<int> ids;
        const auto menu = Controls::themeMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            items.emplace_back (it.getItem().text, it.getItem().isTicked);
            ids.push_back (it.getItem().itemID);
        }
        const auto dot = juce::String::fromUTF8 ("  \xc2\xb7  ");
        const std::vector<std::pair<juce::String, bool>> expected = french
            ? std::vector<std::pair<juce::String, bool>> {
                { juce::String::fromUTF8 ("TH\xc3\x88ME DE LA SUITE TARVEN"), false },
                { "Tarven (de base)" + dot + "acier et ambre", true },
                { "Prestige" + dot + "or et argent", false },
                { "Alu" + dot + juce::String::fromUTF8 ("fa\xc3\xa7" "ade argent, rouge"), false },
                { "Braise" + dot + "noir chaud, orange", false },
                { "Phosphore" + dot + juce::String::fromUTF8 ("\xc3\xa9" "cran noir, vert"), false } }
            : std::vector<std::pair<juce::String, bool>> {
                { "TARVEN SUITE THEME", false },
                { "Tarven (base)" + dot + "steel and amber", true },
                { "Prestige" + dot + "gold and silver", false },
                { "Alu" + dot + "silver faceplate, red", false },
                { "Ember" + dot + "warm black, orange", false },
                { "Phosphor" + dot + "black screen, green", false } };
        EXPECT_EQ (items, expected);
        // Ids follow the theme numbers, not the menu order: an id is the theme number plus one, so
        // Phosphor, listed last, has id 2 for theme 1. The heading has id 0.
        EXPECT_EQ (ids, (std::vector<int> { 0, 1, 5, 3, 4, 2 }));
    }

    // The loop ended in French. Storing "en" here gives the later check a known key that choosing
    // a theme must keep.
    pelto::Settings::set ("lang", "en");
    const int version = pelto::ui::themeVersion();
    const auto bg = pelto::ui::vx::bg;

    // A JUCE popup menu answers 0 when it closes without a choice, so 0 must not be turned into a
    // theme number.
    Controls::themeChosen (0, &bar->themeButton); // dismissed
    EXPECT_EQ (pelto::ui::themeVersion(), version);
    EXPECT_EQ (pelto::ui::currentTheme(), 0);

    Controls::themeChosen (2, &bar->themeButton); // Phosphor
    EXPECT_EQ ((int) juce::JSON::parse (pelto::Settings::file())["theme"], 1);
    EXPECT_EQ (juce::JSON::parse (pelto::Settings::file())["lang"].toString(), "en");
    EXPECT_EQ (pelto::ui::themeId(), 1);
    EXPECT_EQ (pelto::ui::themeVersion(), version + 1);
    EXPECT_NE (pelto::ui::vx::bg, bg);

    // Id 4 would select theme 3. With no button left to act for, the answer is dropped and theme 1
    // stays.
    Controls::themeChosen (4, nullptr); // the button is gone
    EXPECT_EQ (pelto::ui::themeId(), 1);

    bool ticked = false;
    const auto menu = Controls::themeMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ticked = ticked || (it.getItem().isTicked && it.getItem().itemID == 2);
    EXPECT_TRUE (ticked);
}

TEST_F (ControlBar, BoxFollowsPresetFilesAddedRenamedAndRemovedOutside)
{
    writeUserPreset ("Alpha", "{\"rev_mix\": 0.4}");
    ticks (pelto::ui::UserPresetList::ticksPerLook);
    ASSERT_EQ (bar->presetBox.getItemText (bar->presetBox.indexOfItemId (1000)), "Alpha");

    // Renamed outside: same count, new name.
    ASSERT_TRUE (userFile ("Alpha").moveFileTo (userFile ("Beta")));
    // The number of files has not changed, so a look that only counted them would miss the rename.
    ticks (pelto::ui::UserPresetList::ticksPerLook);
    EXPECT_EQ (bar->presetBox.getItemText (bar->presetBox.indexOfItemId (1000)), "Beta");

    // Removed before the bar looked again: choosing it loads and records nothing.
    ASSERT_TRUE (userFile ("Beta").deleteFile());
    const auto before = values();
    choose (1000);
    EXPECT_TRUE (proc.undoStack.empty());
    EXPECT_TRUE (proc.userPreset.isEmpty());
    EXPECT_TRUE (testing_support::sameValues (values(), before));
    // The failed choice also refreshes the list without a tick: the stale entry goes and the
    // selection falls back to the factory preset.
    EXPECT_EQ (bar->presetBox.indexOfItemId (1000), -1);
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1);
}

TEST_F (ControlBar, AnIdleBarDoesNotListTheFolderOnItsTicks)
{
    writeUserPreset ("Alpha", "{\"rev_mix\": 0.4}");
    ticks (pelto::ui::UserPresetList::ticksPerLook);
    // Baselines are taken once Alpha has been found, so the listing that discovered it is not
    // counted against the idle bar.
    const int listings = bar->userList.listings, looks = bar->userList.looks;

    ticks (150); // about ten seconds
    EXPECT_EQ (bar->userList.listings, listings);
    // Looking at the folder is allowed once per period; listing its contents is not, as long as
    // nothing changed.
    EXPECT_LE (bar->userList.looks - looks, 150 / pelto::ui::UserPresetList::ticksPerLook);
}

TEST_F (ControlBar, ChoosingAUserPresetLoadsItAsOneUndoableChange)
{
    writeUserPreset ("Soft", "{\"rev_mix\": 0.123, \"bypass\": 1}");
    ticks (pelto::ui::UserPresetList::ticksPerLook);
    const auto before = values();

    choose (1000);
    EXPECT_EQ (proc.userPreset, "Soft");
    EXPECT_NEAR (proc.unit ("rev_mix"), 0.123f, 1e-4f);
    ticks (1);
    // The factory index still names preset 0 here, so the tick must give the loaded user preset
    // priority over it.
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1000);
    EXPECT_EQ (bar->presetBox.getText(), "Soft");

    click (bar->undoButton);
    auto expected = before;
    // Undo does not restore bypass, so the expected map takes whatever value it has now.
    expected["bypass"] = proc.param ("bypass").getValue();
    EXPECT_TRUE (testing_support::sameValues (values(), expected));
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1);
}

TEST_F (ControlBar, AnOpenSaveDialogLeavesTheBoxOnTheCurrentPresetAtTheNextTick)
{
    proc.applyPreset (2);
    ticks (1);
    // Choosing an action selects that entry in the box like any other item. Only the tick puts the
    // selection back on preset 2, id 3, while the dialog stays unanswered.
    choose (9001);
    ASSERT_EQ (dialogs->names.size(), 1u);
    ticks (1);
    EXPECT_EQ (bar->presetBox.getSelectedId(), 3);
}

TEST_F (ControlBar, APinnedLanguageWinsBackWithinTwoSeconds)
{
    ::setenv ("TARVEN_LANG", "en", 1); // TempHome puts the old value back
    // Rebuilt so that the bar starts with the pinned language in force.
    bar = makeBar();
    click (bar->langButton);
    // The click still wins for the moment. The poll on the 30th tick reads the pinned language
    // again and sets both the button and the tooltips back.
    EXPECT_TRUE (bar->french);
    EXPECT_EQ (bar->langButton.getButtonText(), "FR");

    ticks (30); // two seconds of ticks
    EXPECT_FALSE (bar->french);
    EXPECT_EQ (bar->langButton.getButtonText(), "EN");
    EXPECT_EQ (bar->bypassButton.getTooltip(), "Bypass: hear without / with the plugin (click-free).");
}
