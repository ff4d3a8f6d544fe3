// The preset box's file actions: the save dialog, export and import, their
// texts and messages, driven through the bar's dialogs seam.

#include "support/ControlBarRig.h"
#include "support/MessageQueue.h"

#include <gtest/gtest.h>

namespace
{
using Icon = pelto::ui::PresetDialogs::Icon;
using testing_support::FakeDialogs;

// Drives the preset box through its item ids and plays the user's part itself. `choose` makes the
// bar ask for a dialog, the fake dialogs record the request and keep its callback, and the test
// then calls that callback with an answer. The effects are read back from the processor, from the
// files on disk and from the messages recorded.
class PresetDialogs : public testing_support::ControlBarRig
{
protected:
    /** Opens the save dialog from the box and answers it. */
    void save (int result, const juce::String& typed)
    {
        // An ASSERT in a helper returns from the helper only, so after a failure here the test
        // body still goes on to its own checks.
        choose (9001);
        ASSERT_TRUE (dialogs->nameDone != nullptr);
        dialogs->nameDone (result, typed);
    }

    /** Opens the export chooser from the box and answers it. */
    void exportTo (const juce::File& chosen)
    {
        choose (9002);
        ASSERT_TRUE (dialogs->fileDone != nullptr);
        dialogs->fileDone (chosen);
    }

    // Export and import answer through the same `fileDone`, so item 9003 has to be chosen first:
    // the callback kept is that of the chooser opened last.
    void importFrom (const juce::File& chosen)
    {
        choose (9003);
        ASSERT_TRUE (dialogs->fileDone != nullptr);
        dialogs->fileDone (chosen);
    }

    // The file lands outside the user preset folder, so it becomes a user preset only through an
    // import. The check is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    juce::File writeOutside (const juce::String& name, const juce::String& text) const
    {
        (void) desktop().createDirectory();
        const auto file = desktop().getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // Keys come in file order, so `keys[0]` is the one written first. Text that is not a JSON
    // object gives an empty list.
    static juce::StringArray keysOf (const juce::File& file)
    {
        juce::StringArray keys;
        const auto parsed = juce::JSON::parse (file);
        if (auto* o = parsed.getDynamicObject())
            for (const auto& entry : o->getProperties())
                keys.add (entry.name.toString());
        return keys;
    }

    // Wants exactly one message, so a test that provokes several must clear the list or make a new
    // bar in between.
    void expectMessage (Icon icon, const juce::String& title, const juce::String& text) const
    {
        ASSERT_EQ (dialogs->messages.size(), 1u);
        EXPECT_EQ (dialogs->messages[0].icon, icon);
        EXPECT_EQ (dialogs->messages[0].title, title);
        EXPECT_EQ (dialogs->messages[0].text, text);
    }

    /** A user-preset folder that cannot be made: a plain file stands where it goes. */
    void blockTheUserFolder() const
    {
        (void) folder().getParentDirectory().createDirectory();
        ASSERT_TRUE (folder().replaceWithText ("not a folder"));
    }

    // Parameter ids that neither a saved nor an exported preset may contain.
    static constexpr const char* skipped[] = { "bypass", "voix_hz", "duck", "duck_depth" };
};
} // namespace

TEST_F (PresetDialogs, SaveDialogAsksInTheBarsLanguageWithTheCurrentName)
{
    struct Case
    {
        bool french;
        const char *title, *message, *label, *saveText, *cancelText;
    };
    // The bytes \xc3\xa9 are "é" in UTF-8. Only titles and messages carry such bytes, so only
    // these go through `fromUTF8` below; labels and button texts are plain ASCII in both
    // languages.
    const Case cases[] = {
        { false, "Save my preset", "All current settings of the plugin will be kept under this name.", "Name", "Save",
          "Cancel" },
        { true, "Enregistrer mon preset", "Tous les r\xc3\xa9glages actuels du plugin seront gard\xc3\xa9s sous ce nom.",
          "Nom", "Enregistrer", "Annuler" },
    };
    for (const auto& c : cases)
    {
        // The language is set before the new bar is made. The new bar also brings a fresh record
        // of requests, which is why exactly one name request is expected in both turns.
        useFrench (c.french);
        bar = makeBar();
        // The dialog must start from the current user preset's name: "Chaud" in the French turn,
        // an empty field in the English one.
        proc.userPreset = c.french ? "Chaud" : "";
        choose (9001);
        ASSERT_EQ (dialogs->names.size(), 1u);
        const auto& asked = dialogs->names[0];
        EXPECT_EQ (asked.title, juce::String::fromUTF8 (c.title));
        EXPECT_EQ (asked.message, juce::String::fromUTF8 (c.message));
        EXPECT_EQ (asked.label, c.label);
        EXPECT_EQ (asked.saveText, c.saveText);
        EXPECT_EQ (asked.cancelText, c.cancelText);
        EXPECT_EQ (asked.text, proc.userPreset);
    }
}

TEST_F (PresetDialogs, SaveWritesTheTrimmedNameAndSelectsTheFileWritten)
{
    proc.setUnit ("rev_mix", 0.42f);
    proc.setUnit ("voix_hz", 300.0f);
    const int presetBefore = proc.presetIndex;

    save (1, "  Vox  ");
    const auto file = userFile ("Vox");
    ASSERT_TRUE (file.existsAsFile());
    const auto keys = keysOf (file);
    for (const char* id : skipped)
        EXPECT_FALSE (keys.contains (id)) << id;
    // A file that failed to parse would have no keys and pass the loop above; finding this one
    // shows that real content was read.
    EXPECT_TRUE (keys.contains ("rev_mix"));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once each \r\n pair is taken out, a \n still there would be a bare line end. The check above
    // makes sure there are line ends to judge.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_EQ (proc.userPreset, "Vox");
    EXPECT_EQ (bar->presetBox.getText(), "Vox");
    // User presets take ids from 1000 upwards in list order, so the only one stored is 1000.
    // Factory presets use their index plus one.
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1000);
    // A save changes no parameter, so the factory index stays where it was and there is no step to
    // undo.
    EXPECT_EQ (proc.presetIndex, presetBefore);
    EXPECT_TRUE (proc.undoStack.empty());
    EXPECT_TRUE (dialogs->messages.empty());

    // Characters dropped from the name leave no blank at its end.
    save (1, "Warm :");
    EXPECT_TRUE (userFile ("Warm").existsAsFile());
    EXPECT_EQ (proc.userPreset, "Warm");
    EXPECT_EQ (bar->presetBox.getText(), "Warm");

    // The same name again replaces the file, without asking.
    proc.setUnit ("rev_mix", 0.9f);
    save (1, "Vox");
    // The first save left about 0.42 in this file, so matching the live value shows that it was
    // rewritten. The comparison uses what the processor reports, which also covers rounding in the
    // parameter's own range.
    EXPECT_NEAR ((double) juce::JSON::parse (file)["rev_mix"], proc.unit ("rev_mix"), 1e-6);
    EXPECT_TRUE (dialogs->messages.empty());
}

TEST_F (PresetDialogs, BlankNamesAndCancelWriteNothingAndSayNothing)
{
    // ":?*" holds nothing but characters that are dropped from names, so it ends up as blank as
    // the spaces do. The last pair has a usable name with result 0, which shows that the button
    // decides and not the text.
    const std::pair<int, const char*> answers[] = { { 1, "" }, { 1, "   " }, { 1, " \t " }, { 1, ":?*" },
                                                    { 0, "Vox" } };
    for (const auto& [result, typed] : answers)
    {
        SCOPED_TRACE (typed);
        // A preset other than the first gives the box a place to return to: index 4 is item id 5,
        // and choosing item 9001 had moved the box away from it.
        proc.applyPreset (4);
        save (result, typed);
        EXPECT_FALSE (folder().exists());
        EXPECT_TRUE (dialogs->messages.empty());
        EXPECT_TRUE (proc.userPreset.isEmpty());
        EXPECT_EQ (bar->presetBox.getSelectedId(), 5); // resynchronised
    }
}

TEST_F (PresetDialogs, AFailedSaveSaysSo)
{
    for (const bool french : { false, true })
    {
        useFrench (french);
        bar = makeBar();
        blockTheUserFolder();
        save (1, "Vox");
        // The literal is split after \xa9 because a hex escape takes in every hex digit that
        // follows, and the "c" of "crire" is one.
        expectMessage (Icon::warning, french ? "Enregistrer mon preset" : "Save my preset",
                       french ? juce::String::fromUTF8 ("Impossible d'\xc3\xa9" "crire ce fichier.")
                              : "Could not write this file.");
        EXPECT_TRUE (proc.userPreset.isEmpty());
        EXPECT_EQ (bar->presetBox.getSelectedId(), 1);
    }
}

TEST_F (PresetDialogs, AnswersArrivingAfterTheBarWentDoNothing)
{
    choose (9001);
    // Both callbacks are copied out, since the dialogs object that holds them is destroyed
    // together with the bar.
    auto nameDone = dialogs->nameDone;
    choose (9002);
    auto fileDone = dialogs->fileDone;

    bar.reset();
    EXPECT_TRUE (dialogsGone); // the bar's dialogs go with it

    // A native dialog can be answered after the editor has closed. The callbacks must then notice
    // that their bar is gone and leave both the preset folder and the desktop alone.
    nameDone (1, "Late");
    fileDone (desktop().getChildFile ("late.json"));
    EXPECT_FALSE (userFile ("Late").exists());
    EXPECT_FALSE (desktop().getChildFile ("late.json").exists());
}

TEST_F (PresetDialogs, ExportProposesTheProductAndPresetNameOnTheDesktop)
{
    for (const bool french : { false, true })
    {
        useFrench (french);
        bar = makeBar();
        choose (9002);
        ASSERT_EQ (dialogs->files.size(), 1u);
        const auto& asked = dialogs->files[0];
        EXPECT_EQ (asked.title, french ? "Exporter le preset" : "Export the preset");
        EXPECT_EQ (asked.pattern, "*.json");
        EXPECT_TRUE (asked.saving);
        // The preset's name may hold characters a file name cannot, so the expected name is made
        // legal first and gets its extension afterwards.
        EXPECT_EQ (asked.start, juce::File::getSpecialLocation (juce::File::userDesktopDirectory)
                                    .getChildFile (juce::File::createLegalFileName ("Brimlet - " + proc.presets()[0].name)
                                                   + ".json"));
        EXPECT_EQ (bar->presetBox.getSelectedId(), 1); // back on the current preset
    }
}

TEST_F (PresetDialogs, ExportWritesJsonLedByTheProductAndSaysWhere)
{
    proc.setUnit ("rev_mix", 0.37f);
    // Picking foo.txt must write foo.json and leave no foo.txt behind; the message names the file
    // really written, not the one picked.
    const auto chosen = desktop().getChildFile ("foo.txt");
    (void) desktop().createDirectory();
    exportTo (chosen);

    const auto written = desktop().getChildFile ("foo.json");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (chosen.exists());
    const auto keys = keysOf (written);
    EXPECT_EQ (keys[0], "_plugin");
    EXPECT_EQ (juce::JSON::parse (written)["_plugin"].toString(), "Brimlet");
    for (const char* id : skipped)
        EXPECT_FALSE (keys.contains (id)) << id;
    for (const auto& key : keys)
        EXPECT_FALSE (key.startsWith ("fl_")) << key;
    expectMessage (Icon::info, "Export the preset", "Done: foo.json");

    // The list is emptied so that the last check sees only what the second answer adds. An empty
    // File stands for a chooser closed without a choice.
    dialogs->messages.clear();
    dialogs->fileDone (juce::File()); // closed without a choice
    EXPECT_TRUE (dialogs->messages.empty());
}

// The chooser's own question covered take.txt, but the export would write take.json, which exists.
// The first answer must therefore write nothing and only lead to a second chooser.
TEST_F (PresetDialogs, ExportAsksBeforeItReplacesTheJsonNameOfAnotherChoice)
{
    const auto existing = writeOutside ("take.json", "precious");
    exportTo (desktop().getChildFile ("take.txt"));
    EXPECT_EQ (existing.loadFileAsString(), "precious");
    EXPECT_TRUE (dialogs->messages.empty());

    // The chooser opens again on the name that would be written, and its own
    // question covers it.
    testing_support::drainMessages();
    // The count is read after the message queue has run, so a chooser opened again by a posted
    // message is included.
    ASSERT_EQ (dialogs->files.size(), 2u);
    EXPECT_EQ (dialogs->files[1].start, existing);
    EXPECT_TRUE (dialogs->files[1].saving);
    // `fileDone` now belongs to the second chooser. This time the choice already is the name to be
    // written, so the file is replaced without a third round.
    dialogs->fileDone (existing);
    EXPECT_EQ (keysOf (existing)[0], "_plugin");
    expectMessage (Icon::info, "Export the preset", "Done: take.json");
}

TEST_F (PresetDialogs, AFailedExportSaysSoInTheBarsLanguage)
{
    // A plain file cannot contain another, so the path blocker/x.json can never be created and the
    // write is bound to fail.
    const auto blocker = writeOutside ("blocker", "a file, not a folder");
    for (const bool french : { false, true })
    {
        useFrench (french);
        bar = makeBar();
        exportTo (blocker.getChildFile ("x.json"));
        expectMessage (Icon::warning, french ? "Exporter le preset" : "Export the preset",
                       french ? juce::String::fromUTF8 ("Impossible d'\xc3\xa9" "crire ce fichier.")
                              : "Could not write this file.");
    }
}

TEST_F (PresetDialogs, ImportingTheSameFileTwiceKeepsBothAndOneUndoGoesBack)
{
    proc.setUnit ("rev_mix", 0.66f);
    const auto exported = desktop().getChildFile ("N.json");
    (void) desktop().createDirectory();
    // Exported through the processor, not the box, so the import chooser below is the first file
    // request recorded.
    ASSERT_TRUE (proc.exportPreset (exported));

    // Moves the value away from the exported 0.66, so that finding 0.66 again can only come from
    // the import.
    proc.setUnit ("rev_mix", 0.1f);
    choose (9003);
    ASSERT_EQ (dialogs->files.size(), 1u);
    EXPECT_EQ (dialogs->files[0].title, "Import a preset");
    EXPECT_EQ (dialogs->files[0].start, juce::File::getSpecialLocation (juce::File::userDesktopDirectory));
    EXPECT_EQ (dialogs->files[0].pattern, "*.json");
    EXPECT_FALSE (dialogs->files[0].saving);
    dialogs->fileDone (exported);
    EXPECT_EQ (proc.userPreset, "N");
    EXPECT_NEAR (proc.unit ("rev_mix"), 0.66f, 1e-4f);
    EXPECT_FALSE (keysOf (userFile ("N")).contains ("_plugin"));

    proc.setUnit ("rev_mix", 0.2f);
    // Taken after the edit to 0.2: one undo must return to this edited state, not to "N" as it was
    // loaded.
    const auto beforeSecond = proc.values();
    importFrom (exported);
    // "N" is taken by the first import, so the copy gets a number and the older file stays.
    EXPECT_EQ (proc.userPreset, "N (2)");
    EXPECT_TRUE (userFile ("N").existsAsFile());
    EXPECT_TRUE (userFile ("N (2)").existsAsFile());
    EXPECT_EQ (bar->presetBox.getText(), "N (2)");
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1001);
    EXPECT_TRUE (dialogs->messages.empty());

    // The undo step carries the preset's name as well as the values, so the box's user preset goes
    // from "N (2)" back to "N".
    click (bar->undoButton);
    EXPECT_TRUE (testing_support::sameValues (proc.values(), beforeSecond));
    EXPECT_EQ (proc.userPreset, "N");
}

TEST_F (PresetDialogs, RefusedImportsSayWhyAndChangeNothing)
{
    const juce::String notPreset = "This file is not a Tarven preset.";
    const juce::String notPresetFr = "Ce fichier n'est pas un preset Tarven.";
    (void) desktop().createDirectory();
    // Valid JSON with a parameter of ours, so only its size can get it refused. It is written in
    // 50 chunks of 1,048,576 characters, 52,428,800 in all, and the inner scope closes the stream
    // before the file is imported.
    const auto big = desktop().getChildFile ("big.json");
    {
        juce::FileOutputStream out (big);
        out.writeText ("{\"rev_mix\": 0.5, \"pad\": \"", false, false, nullptr);
        const juce::String chunk = juce::String::repeatedString ("x", 1 << 20);
        for (int i = 0; i < 50; ++i)
            out.writeText (chunk, false, false, nullptr);
        out.writeText ("\"}", false, false, nullptr);
    }

    struct Case
    {
        const char* what;
        juce::File file;
        juce::String en, fr; // empty: no message at all
    };
    // The nesting case opens 100000 arrays, which could exhaust the stack of a parser that
    // recurses. /proc/self/mem exists, yet reading it from the start fails. For a folder or a
    // missing file the bar stays silent, although `importPreset` itself reports notPreset for
    // both.
    const Case cases[] = {
        { "not JSON", writeOutside ("text.json", "rev_mix = 0.5"), notPreset, notPresetFr },
        { "an array", writeOutside ("array.json", "[{\"rev_mix\": 0.5}]"), notPreset, notPresetFr },
        { "another product", writeOutside ("other.json", "{\"_plugin\": \"Glimmer\", \"rev_mix\": 0.5}"),
          "This preset is made for Glimmer, not for this plugin.", "Ce preset est fait pour Glimmer, pas pour ce plugin." },
        { "no parameter of ours", writeOutside ("few.json", "{\"_plugin\": \"Brimlet\", \"gain\": 1}"), notPreset,
          notPresetFr },
        { "deep nesting", writeOutside ("deep.json", "{\"rev_mix\": " + juce::String::repeatedString ("[", 100000) + "}"),
          notPreset, notPresetFr },
        { "unreadable", juce::File ("/proc/self/mem"), notPreset, notPresetFr },
        { "50 MB", big, notPreset, notPresetFr },
        { "a folder", desktop(), {}, {} },
        { "missing", desktop().getChildFile ("gone.json"), {}, {} },
    };

    // Gives every check below something to lose: a stored preset, an undo step and factory index
    // 2. In an untouched processor, "unchanged" and "reset" would look the same. The begin and end
    // calls make the preset change one that can be undone.
    writeUserPreset ("Kept", "{\"rev_mix\": 0.3}");
    proc.setUnit ("rev_mix", 0.45f);
    proc.presetChangeBegin();
    proc.applyPreset (2);
    proc.presetChangeEnd();
    const auto stored = storedPresets();
    const auto before = proc.values();
    const auto undoDepth = proc.undoStack.size();

    for (const bool french : { false, true })
    {
        useFrench (french);
        bar = makeBar();
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // One bar serves all cases of a language, so the message of the case before has to go
            // first.
            dialogs->messages.clear();
            importFrom (c.file);
            const auto& text = french ? c.fr : c.en;
            if (text.isEmpty())
                EXPECT_TRUE (dialogs->messages.empty());
            else
                expectMessage (Icon::warning, french ? "Importer un preset" : "Import a preset", text);
            EXPECT_EQ (storedPresets(), stored);
            EXPECT_TRUE (testing_support::sameValues (proc.values(), before));
            EXPECT_EQ (proc.undoStack.size(), undoDepth);
            EXPECT_EQ (proc.presetIndex, 2);
            EXPECT_TRUE (proc.userPreset.isEmpty());
        }
    }
}

// The file itself is a good preset, so the refusal comes from storing the copy. Values and undo
// stack stay as they were, which means the copy must be stored before anything is applied.
TEST_F (PresetDialogs, AnImportThatCannotBeStoredSaysSo)
{
    const auto file = writeOutside ("ok.json", "{\"rev_mix\": 0.5}");
    blockTheUserFolder();
    const auto before = proc.values();
    importFrom (file);
    expectMessage (Icon::warning, "Import a preset", "Could not write this file.");
    EXPECT_TRUE (testing_support::sameValues (proc.values(), before));
    EXPECT_TRUE (proc.undoStack.empty());
}
