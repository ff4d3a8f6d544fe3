// Exporting a preset to any file and importing one into the user presets.

#include "support/ProbedProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::ProbedProcessor;
using Outcome = pelto::ProcessorBase::PresetImport::Outcome;

// Tests the processor's export and import directly, without bar or dialogs. Each test sets
// parameters, sends a preset through a file on the temporary desktop and compares values, stored
// files, undo stack and current preset name with what they were before. A refused or failed import
// must leave all of these alone, while a successful one stores a copy, loads it and adds a single
// undo step.
class PresetExchange : public ::testing::Test
{
protected:
    juce::File folder() const { return home.tarven().getChildFile ("presets/Tarven Brimlet"); }
    juce::File desktop() const { return home.home().getChildFile ("Desktop"); }

    juce::File writeOutside (const juce::String& name, const juce::String& text) const
    {
        (void) desktop().createDirectory();
        const auto file = desktop().getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    /** Name and bytes of every file in the user preset folder. */
    std::map<juce::String, juce::String> storedPresets() const
    {
        // Comparing two of these maps reveals an added, removed or renamed file and also a changed
        // byte in one that stayed. A folder that does not exist gives an empty map.
        std::map<juce::String, juce::String> stored;
        for (const auto& f : folder().findChildFiles (juce::File::findFiles, false))
            stored[f.getFileName()] = f.loadFileAsString();
        return stored;
    }

    // Values of several kinds for a round trip: fractions, a whole number, a switch turned off and
    // a negative level.
    void setSomething()
    {
        proc.setUnit ("rev_mix", 0.12f);
        proc.setUnit ("rev_time", 4.2f);
        proc.setUnit ("dly_time", 7.0f);
        proc.setUnit ("space_on", 0.0f);
        proc.setUnit ("sortie", -3.5f);
    }

    // Members are built in this order and destroyed in reverse, so the temporary home is in place
    // before the processor is created and outlives it.
    testing_support::TempHome home;
    ProbedProcessor proc;
};

// Keeps the order of the file; anything but an object gives an empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& entry : o->getProperties())
            keys.add (entry.name.toString());
    return keys;
}
} // namespace

TEST_F (PresetExchange, ExportLeadsWithTheProductAndLeavesKeptParametersOut)
{
    setSomething();
    ASSERT_TRUE (proc.exportPreset (desktop().getChildFile ("mine.txt")));
    EXPECT_FALSE (desktop().getChildFile ("mine.txt").exists());

    const auto file = desktop().getChildFile ("mine.json");
    const auto text = file.loadFileAsString();
    // Pins the layout as well as the key: \r\n line ends, two spaces of indent, and the product
    // name on the first line inside the brace.
    EXPECT_TRUE (text.startsWith ("{\r\n  \"_plugin\": \"Brimlet\",\r\n"));

    const auto object = juce::JSON::parse (text);
    const auto keys = keysOf (object);
    // "_plugin" plus 37 parameters. The copy stored by an import drops "_plugin" and so has 37
    // keys.
    EXPECT_EQ (keys.size(), 38);
    EXPECT_EQ (keys[0], "_plugin");
    for (const char* kept : { "bypass", "voix_hz", "duck", "duck_depth" })
        EXPECT_FALSE (keys.contains (kept)) << kept;
    // -3.5 may pick up a rounding error on its way through the parameter's range, so it gets a
    // tolerance; 7.0 has to come back exactly.
    EXPECT_NEAR ((double) object["sortie"], -3.5, 1e-4);
    EXPECT_EQ ((double) object["dly_time"], 7.0);
    // An export only reads: it adds no undo step and does not make the exported file the current
    // preset.
    EXPECT_EQ (proc.undoStack.size(), 0u);
    EXPECT_TRUE (proc.userPreset.isEmpty());

    EXPECT_FALSE (proc.exportPreset (juce::File()));
}

// An extension that already is json in either case stays as typed. Any other is replaced from the
// last dot on, so a.b.c becomes a.b.json, and a name without one gets it added.
TEST_F (PresetExchange, ExportFileAlwaysEndsInJson)
{
    const auto base = desktop();
    EXPECT_EQ (pelto::ProcessorBase::exportTarget (base.getChildFile ("a.json")), base.getChildFile ("a.json"));
    EXPECT_EQ (pelto::ProcessorBase::exportTarget (base.getChildFile ("a.JSON")), base.getChildFile ("a.JSON"));
    EXPECT_EQ (pelto::ProcessorBase::exportTarget (base.getChildFile ("a.txt")), base.getChildFile ("a.json"));
    EXPECT_EQ (pelto::ProcessorBase::exportTarget (base.getChildFile ("a")), base.getChildFile ("a.json"));
    EXPECT_EQ (pelto::ProcessorBase::exportTarget (base.getChildFile ("a.b.c")), base.getChildFile ("a.b.json"));
}

TEST_F (PresetExchange, ExportThenImportRestoresTheSettingAsOneUndoStep)
{
    setSomething();
    const auto exported = proc.values();
    ASSERT_TRUE (proc.exportPreset (desktop().getChildFile ("Brimlet - Mine.json")));

    // Moves every trace of the exported setting out of the way, then switches bypass on. Exports
    // leave bypass out, so the import must not switch it off again.
    proc.applyPreset (7);
    proc.setUnit ("bypass", 1.0f);
    const auto beforeImport = proc.values();

    const auto result = proc.importPreset (desktop().getChildFile ("Brimlet - Mine.json"));
    ASSERT_EQ (result.outcome, Outcome::imported);
    EXPECT_EQ (result.name, "Brimlet - Mine");
    EXPECT_EQ (proc.userPreset, "Brimlet - Mine");
    EXPECT_EQ (proc.loadedCalls, 1);
    EXPECT_TRUE (proc.userPresets ("").contains ("Brimlet - Mine"));

    auto expected = exported;
    expected["bypass"] = 1.0f; // kept: the file does not name it
    EXPECT_TRUE (testing_support::sameValues (proc.values(), expected));

    const auto copy = juce::JSON::parse (folder().getChildFile ("Brimlet - Mine.json"));
    EXPECT_FALSE (copy.hasProperty ("_plugin"));
    EXPECT_EQ (keysOf (copy).size(), 37);

    // The whole import counts as one step. Undoing it brings back the values, factory index 7 and
    // the empty user preset name together.
    ASSERT_EQ (proc.undoStack.size(), 1u);
    proc.presetUndo();
    EXPECT_TRUE (testing_support::sameValues (proc.values(), beforeImport));
    EXPECT_EQ (proc.presetIndex, 7);
    EXPECT_TRUE (proc.userPreset.isEmpty());
}

TEST_F (PresetExchange, ImportNeverReplacesAStoredPreset)
{
    ASSERT_TRUE (proc.exportPreset (desktop().getChildFile ("Take.json")));
    ASSERT_EQ (proc.importPreset (desktop().getChildFile ("Take.json")).name, "Take");
    const auto first = storedPresets();

    // The second export has to differ from the first: if an import overwrote Take.json, the byte
    // comparison below would then show it.
    proc.setUnit ("rev_mix", 0.9f);
    // `exportPreset` replaces an existing file without asking; the question to the user belongs to
    // the bar.
    ASSERT_TRUE (proc.exportPreset (desktop().getChildFile ("Take.json")));
    EXPECT_EQ (proc.importPreset (desktop().getChildFile ("Take.json")).name, "Take (2)");
    EXPECT_EQ (proc.importPreset (desktop().getChildFile ("Take.json")).name, "Take (3)");

    const auto after = storedPresets();
    EXPECT_EQ (after.size(), 3u);
    EXPECT_EQ (after.at ("Take.json"), first.at ("Take.json"));
    EXPECT_EQ (proc.userPresets (""), (juce::StringArray { "Take", "Take (2)", "Take (3)" }));
}

// The legal name is at most 128 characters: a numbered name must stay within
// it, or the copy would be written under one name and looked for under another.
TEST_F (PresetExchange, LongNamesAreNumberedWithinTheLegalLength)
{
    const auto longName = juce::String::repeatedString ("v", 140);
    writeOutside (longName + ".json", R"({"rev_mix": 0.2})");
    const auto file = desktop().getChildFile (longName + ".json");

    const auto first = proc.importPreset (file);
    ASSERT_EQ (first.outcome, Outcome::imported);
    EXPECT_EQ (first.name.length(), 128);

    proc.setUnit ("rev_mix", 0.8f);
    const auto second = proc.importPreset (file);
    ASSERT_EQ (second.outcome, Outcome::imported);
    // The suffix " (2)" takes 4 characters, so the stem is cut from 128 to 124 to stay within the
    // limit.
    EXPECT_EQ (second.name, juce::String::repeatedString ("v", 124) + " (2)");
    // The value was 0.8 before this import. Reading 0.2 shows that the numbered copy was found and
    // loaded under the name it was written with.
    EXPECT_NEAR (proc.unit ("rev_mix"), 0.2f, 1e-6f);
    EXPECT_EQ (proc.userPresets ("").size(), 2);
}

TEST_F (PresetExchange, ImportKeepsTheObjectAsRead)
{
    // An unknown key, a number given as text and a parameter that exports leave out, with
    // "_plugin" in the middle.
    const auto file = writeOutside ("odd.json", R"({"zzz": [1, "two"], "_plugin": "Brimlet", "rev_mix": "0.5", "bypass": 1})");
    ASSERT_EQ (proc.importPreset (file).outcome, Outcome::imported);

    const auto copy = juce::JSON::parse (folder().getChildFile ("odd.json"));
    // Only "_plugin" is removed. The other keys keep their order and types: "0.5" is still a
    // string in the copy, though it loads as the number 0.5.
    EXPECT_EQ (keysOf (copy), (juce::StringArray { "zzz", "rev_mix", "bypass" }));
    EXPECT_TRUE (copy["zzz"].isArray());
    EXPECT_TRUE (copy["rev_mix"].isString());
    EXPECT_NEAR (proc.unit ("rev_mix"), 0.5f, 1e-6f);
    EXPECT_EQ (proc.unit ("bypass"), 1.0f) << "a file that names a kept parameter sets it";
}

TEST_F (PresetExchange, RefusedFilesChangeNothing)
{
    struct Case
    {
        const char* fileName;
        juce::String text;
        Outcome outcome;
        const char* plugin;
    };
    // Product names and parameter ids are matched by case, so "brimlet" is another plug-in and
    // "Rev_Mix" no parameter. An empty "_plugin" also counts as another product. The number in
    // digits.json is too large for a 64-bit integer, which holds at most 19 digits.
    const Case cases[] = {
        { "other.json", R"({"_plugin": "Tarven Other", "rev_mix": 0.5})", Outcome::otherPlugin, "Tarven Other" },
        { "case.json", R"({"_plugin": "brimlet", "rev_mix": 0.5})", Outcome::otherPlugin, "brimlet" },
        { "empty-name.json", R"({"_plugin": "", "rev_mix": 0.5})", Outcome::otherPlugin, "" },
        { "array.json", "[{\"rev_mix\": 0.5}]", Outcome::notPreset, "" },
        { "text.json", "rev_mix = 0.5", Outcome::notPreset, "" },
        { "none.json", R"({"_plugin": "Brimlet", "reverb": 0.5, "Rev_Mix": 0.5})", Outcome::notPreset, "" },
        { "empty.json", "{}", Outcome::notPreset, "" },
        { "deep.json", "{\"rev_mix\": 0.5, \"x\": " + juce::String::repeatedString ("{\"a\":", 100000), Outcome::notPreset, "" },
        { "digits.json", R"({"rev_mix": 99999999999999999999999999})", Outcome::notPreset, "" },
    };

    // A state that differs from a fresh processor, with one preset stored and named as current, so
    // that a reset would be noticed as well as a load.
    proc.setUnit ("rev_mix", 0.7f);
    proc.userPreset = "Before";
    ASSERT_TRUE (proc.saveUserPreset ("Before", "", {}));
    const auto stored = storedPresets();
    const auto values = proc.values();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto result = proc.importPreset (writeOutside (c.fileName, c.text));
        EXPECT_EQ (result.outcome, c.outcome);
        EXPECT_EQ (result.plugin, c.plugin);
        EXPECT_TRUE (testing_support::sameValues (proc.values(), values));
        EXPECT_EQ (storedPresets(), stored);
        EXPECT_TRUE (proc.undoStack.empty());
        EXPECT_EQ (proc.userPreset, "Before");
        EXPECT_EQ (proc.loadedCalls, 0);
    }

    EXPECT_EQ (proc.importPreset (desktop().getChildFile ("missing.json")).outcome, Outcome::notPreset);
    EXPECT_EQ (proc.importPreset (desktop()).outcome, Outcome::notPreset);
    EXPECT_EQ (proc.importPreset (juce::File()).outcome, Outcome::notPreset);
    // Has to come before the last import, which is accepted and adds a file.
    EXPECT_EQ (storedPresets(), stored);

    // Without its "_plugin" line a foreign file is just parameters: accepted.
    EXPECT_EQ (proc.importPreset (writeOutside ("bare.json", R"({"rev_mix": 0.5})")).outcome, Outcome::imported);
}

TEST_F (PresetExchange, ImportThatCannotWriteChangesNothing)
{
    (void) home.tarven().createDirectory();
    // Here the blocking file stands one level higher, where the parent of the preset folder
    // belongs, so the folder cannot be created either.
    ASSERT_TRUE (home.tarven().getChildFile ("presets").replaceWithText ("in the way"));
    const auto values = proc.values();

    const auto result = proc.importPreset (writeOutside ("fine.json", R"({"rev_mix": 0.5})"));
    // Kept apart from notPreset because the file was fine; the bar shows a different message for
    // each.
    EXPECT_EQ (result.outcome, Outcome::writeFailed);
    EXPECT_TRUE (testing_support::sameValues (proc.values(), values));
    EXPECT_TRUE (proc.undoStack.empty());
    EXPECT_TRUE (proc.userPreset.isEmpty());
}
