// User preset files: where they live, what a save writes, the list, what a
// load applies, and files that are broken or named to lead elsewhere.

#include "core/JsonFile.h"
#include "core/PresetFile.h"
#include "support/GestureCounter.h"
#include "support/ProbedProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::ProbedProcessor;

// Each test gets a new temporary home and a new processor. Members are built in declaration order
// and destroyed in reverse, so `home` must stay above `proc`: the processor then starts and ends
// while the temporary home exists.
class UserPresets : public ::testing::Test
{
protected:
    // Builds a path and touches no disk, so a test can still check that the folder does not exist
    // yet.
    juce::File folder() const { return home.tarven().getChildFile ("presets/Tarven Brimlet"); }

    /** The preset file of `name`, joined by hand: getChildFile would read a
        leading "~" as the home folder. */
    juce::File inFolder (const juce::String& name) const
    {
        return juce::File (folder().getFullPathName() + "/" + name + ".json");
    }

    // A failed read is ignored and gives the same empty string as an empty file, so a caller that
    // cares about the difference has to check for existence itself.
    static std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        (void) file.loadFileAsData (bytes);
        // Passing the size keeps zero bytes inside the content, and the empty check avoids
        // building a string from a null data pointer.
        return bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    // Creates the folder first because a new home has none, and replaces a file of the same name,
    // which lets a loop reuse one preset name.
    juce::File writePreset (const juce::String& name, const juce::String& text) const
    {
        const auto file = inFolder (name);
        (void) folder().createDirectory();
        // EXPECT rather than ASSERT: a fatal gtest assertion returns without a value, so it does
        // not compile in a function that returns a file.
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    /** Every file below the temporary home, as paths relative to it. */
    juce::StringArray everyFile() const
    {
        juce::StringArray paths;
        // One level above the home folder, so that its sibling `config`, where the presets go, is
        // searched as well.
        const auto root = home.home().getParentDirectory();
        for (const auto& f : root.findChildFiles (juce::File::findFiles, true, "*"))
            paths.add (f.getRelativePathFrom (root));
        // Directory scans come back in no fixed order; the case-sensitive sort makes the result
        // repeatable.
        paths.sort (false);
        return paths;
    }

    testing_support::TempHome home;
    ProbedProcessor proc;
};
} // namespace

TEST_F (UserPresets, FolderIsTheProductsFolderUnderTheMakersPresets)
{
    EXPECT_EQ (proc.userPresetDir (""), folder());
    // Asking for the path must not create the folder, and the list below has to cope with its
    // absence by being empty.
    EXPECT_FALSE (folder().exists());
    EXPECT_TRUE (proc.userPresets ("").isEmpty());

    EXPECT_EQ (proc.userPresetDir ("Vocals"), folder().getChildFile ("Vocals"));
    // isAChildOf accepts any depth but not the folder itself, so this pins that the result stays
    // below the maker's folder, not which folder is chosen.
    for (const char* sub : { "..", ".", "/", "../..", "~" })
        EXPECT_TRUE (proc.userPresetDir (sub).isAChildOf (home.tarven())) << sub;
}

TEST_F (UserPresets, SaveWritesEveryPresetParameterInItsOwnUnit)
{
    proc.setUnit ("rev_time", 3.25f);
    proc.setUnit ("dly_time", 5.0f);
    proc.setUnit ("space_level", -12.5f);
    proc.setUnit ("rev_on", 0.0f);
    proc.setUnit ("bypass", 1.0f);

    ASSERT_TRUE (proc.saveUserPreset ("My Take", "", {}));
    EXPECT_EQ (proc.userPreset, "My Take");
    // Neither the five edits above nor the save may leave an undo step.
    EXPECT_TRUE (proc.undoStack.empty());

    const auto file = folder().getChildFile ("My Take.json");
    // Compared as raw bytes because JUCE's text loading interprets a byte-order mark and would
    // hide it.
    const auto raw = bytesOf (file);
    EXPECT_NE (raw.substr (0, 3), "\xef\xbb\xbf") << "no byte-order mark";
    const auto text = juce::String::fromUTF8 (raw.c_str());
    // Without at least one CR LF the next check would pass on a single-line file. That check
    // deletes each pair, so a line feed still left has no carriage return before it.
    EXPECT_GT (text.indexOf ("\r\n"), 0);
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends in CR LF";

    const auto object = juce::JSON::parse (text);
    auto* values = object.getDynamicObject();
    ASSERT_NE (values, nullptr);

    // Built in the processor's own parameter order, so comparing the two arrays checks the order
    // of the keys as well as which ones are present.
    juce::StringArray expectedKeys;
    for (auto* p : proc.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        if (! pelto::ProcessorBase::presetKeepsParam (id))
            expectedKeys.add (id);
    }
    juce::StringArray keys;
    for (const auto& entry : values->getProperties())
        keys.add (entry.name.toString());
    // The fixed count catches what the comparison below cannot: a changed parameter list or a
    // changed presetKeepsParam can move both arrays together. Update it when the set of saved
    // parameters changes on purpose.
    EXPECT_EQ (keys.size(), 37);
    EXPECT_EQ (keys, expectedKeys);

    // The file holds 3.25, not a normalised 0 to 1 position. The tolerance allows for float
    // rounding on the way through the parameter.
    EXPECT_NEAR ((double) object["rev_time"], 3.25, 1e-4);
    EXPECT_EQ ((double) object["dly_time"], 5.0);
    EXPECT_NEAR ((double) object["space_level"], -12.5, 1e-4);
    EXPECT_EQ ((double) object["rev_on"], 0.0);
    // This parameter was not set above, so its default 0.31 shows that untouched parameters are
    // written too.
    EXPECT_NEAR ((double) object["rev_mix"], 0.31, 1e-6);
}

TEST_F (UserPresets, SaveOnlyWritesTheListedIds)
{
    ASSERT_TRUE (proc.saveUserPreset ("Part", "", { "rev_mix", "bypass" }));
    const auto object = juce::JSON::parse (folder().getChildFile ("Part.json"));
    ASSERT_NE (object.getDynamicObject(), nullptr);
    // A size of two shows that the list replaces the full set instead of adding to it.
    EXPECT_EQ (object.getDynamicObject()->getProperties().size(), 2);
    EXPECT_TRUE (object.hasProperty ("bypass"));
}

TEST_F (UserPresets, SavedPresetLoadsBackAndSameNameOverwrites)
{
    proc.setUnit ("rev_mix", 0.5f);
    proc.setUnit ("rev_hf", 12000.0f);
    ASSERT_TRUE (proc.saveUserPreset ("Take", "", {}));
    // A different value under the same name, so the 0.7 expected after loading can only come from
    // the second save.
    proc.setUnit ("rev_mix", 0.7f);
    ASSERT_TRUE (proc.saveUserPreset ("Take", "", {}));
    EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, false).size(), 1);

    // Taken after the second save, so it matches what the file now holds.
    const auto saved = proc.abTake();
    // Moves the parameters away from the saved state and sets the factory index to 8, which the
    // load must leave as it is.
    proc.applyPreset (8);
    proc.setUnit ("voix_hz", 400.0f);
    const auto voice = proc.param ("voix_hz").getValue();

    proc.loadUserPreset ("Take", "");
    EXPECT_EQ (proc.loadedCalls, 1);
    const auto loaded = proc.abTake();
    // Pairs the two takes by position, which relies on abTake listing parameters in the same order
    // each time. Parameters that presetKeepsParam names are skipped, since a full save leaves them
    // out of the file.
    for (size_t i = 0; i < saved.params.size(); ++i)
    {
        const auto& id = saved.params[i].first;
        if (pelto::ProcessorBase::presetKeepsParam (id))
            continue;
        EXPECT_NEAR (loaded.params[i].second, saved.params[i].second, 1e-6) << id;
    }
    EXPECT_NEAR (proc.unit ("rev_mix"), 0.7f, 1e-6f);
    EXPECT_EQ (proc.param ("voix_hz").getValue(), voice);
    EXPECT_EQ (proc.presetIndex, 8) << "a user preset leaves the factory index alone";
}

TEST_F (UserPresets, ListIsInNaturalOrderIgnoringCase)
{
    // Digits compare as numbers, so "a2" precedes "a10" and "lead 9" precedes "Lead 10"; with case
    // ignored, "B1" falls between "a10" and "b2".
    for (const char* name : { "a10", "a2", "B1", "a1", "b2", "Lead 10", "lead 9" })
        writePreset (name, "{}");
    // Three decoys that must not be listed: another extension, a directory whose name ends in
    // .json, and a real preset file one level down.
    ASSERT_TRUE (folder().getChildFile ("notes.txt").replaceWithText ("x"));
    ASSERT_TRUE (folder().getChildFile ("folder.json").createDirectory());
    ASSERT_TRUE (folder().getChildFile ("folder.json/inner.json").replaceWithText ("{}"));

    const juce::StringArray expected { "a1", "a2", "a10", "B1", "b2", "lead 9", "Lead 10" };
    EXPECT_EQ (proc.userPresets (""), expected);
}

TEST_F (UserPresets, LoadSetsOnlyWhatTheFileNames)
{
    proc.setUnit ("dly_mix", 0.44f);
    const auto before = proc.values();
    // Created after the setUnit call above, so the total covers the load alone: one gesture for
    // the one parameter in the file.
    testing_support::GestureCounter gestures (proc);

    writePreset ("Small", R"({"rev_mix": 0.5})");
    proc.loadUserPreset ("Small", "");

    EXPECT_EQ (proc.loadedCalls, 1);
    EXPECT_EQ (gestures.total(), 1);
    EXPECT_NEAR (proc.unit ("rev_mix"), 0.5f, 1e-6f);
    // Starts from the full snapshot and changes one entry, so any other parameter the load moved,
    // such as dly_mix at 0.44, fails the comparison.
    auto expected = before;
    expected["rev_mix"] = proc.param ("rev_mix").getValue();
    EXPECT_EQ (proc.values(), expected);
}

TEST_F (UserPresets, LoadedValuesAreConvertedClampedAndStepped)
{
    struct Case
    {
        const char* json;
        const char* id;
        float expected; // own unit
    };
    // Numbers are clamped and then stepped: 500 becomes 120, 2.6 becomes 3, 40 becomes 8. Strings
    // are read for a leading number, so "3.5 dB" gives 3.5, while "abc", "nan", "-inf" and an
    // overflowing exponent give 0, as do null, arrays and objects. For a repeated key the last
    // value wins.
    const Case cases[] = {
        { R"({"rev_pre": 500})", "rev_pre", 120.0f },
        { R"({"rev_pre": -5})", "rev_pre", 0.0f },
        { R"({"rev_time": 1e300})", "rev_time", 6.0f },
        { R"({"dly_time": 2.6})", "dly_time", 3.0f },
        { R"({"dly_time": 40})", "dly_time", 8.0f },
        { R"({"rev_mix": "0.25"})", "rev_mix", 0.25f },
        { R"({"rev_mix": true})", "rev_mix", 1.0f },
        { R"({"rev_mix": "abc"})", "rev_mix", 0.0f },
        { R"({"rev_mix": "nan"})", "rev_mix", 0.0f },
        { R"({"rev_mix": "-inf"})", "rev_mix", 0.0f },
        { R"({"rev_mix": null})", "rev_mix", 0.0f },
        { R"({"rev_mix": [0.9]})", "rev_mix", 0.0f },
        { R"({"rev_mix": {"v": 0.9}})", "rev_mix", 0.0f },
        { R"({"rev_mix": "1e99999999999"})", "rev_mix", 0.0f },
        { R"({"sortie": "3.5 dB"})", "sortie", 3.5f },
        { R"({"rev_mix": 0.9, "rev_mix": 0.2})", "rev_mix", 0.2f },
        { R"({"bypass": 1})", "bypass", 1.0f },
        { R"({"space_on": 0.4})", "space_on", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        proc.setUnit (c.id, 0.5f);
        // None of the rev_mix cases expects 0.5, so a load that did nothing would be noticed.
        proc.setUnit ("rev_mix", 0.5f);
        writePreset ("Case", c.json);
        proc.loadUserPreset ("Case", "");
        // The tolerance grows with the value: 0.012 at 120, and 0.0001 for anything up to 1.
        EXPECT_NEAR (proc.unit (c.id), c.expected, 1e-4f * juce::jmax (1.0f, std::abs (c.expected)));
    }
}

// Broken files load nothing, call no hook and stay as they were on disk.
TEST_F (UserPresets, BrokenFilesLoadNothing)
{
    // Deep enough to exhaust the stack of a parser that recurses without a depth limit.
    const juce::String deep = juce::String::repeatedString ("[", 200000);
    // Several cases hold a usable rev_mix before or after the fault, so a loader that applied
    // values while still parsing would be caught. Numbers with too many digits or too large an
    // exponent reject the whole file here, unlike the quoted "1e99999999999" above, which loads as
    // 0.
    const juce::String cases[] = {
        "[1, 2, 3]",
        "not json",
        "",
        "{",
        R"({"rev_mix": 0.9)",
        R"({"rev_mix": 0.9,)",
        R"({rev_mix: 0.9})",
        R"("rev_mix")",
        "{\"rev_mix\": " + deep,
        // Well-formed, but nested deeper than any preset: refused all the same.
        "{\"x\": " + juce::String::repeatedString ("[", 70) + "1" + juce::String::repeatedString ("]", 70) + ", \"rev_mix\": 0.9}",
        R"({"rev_mix": 12345678901234567890123})",
        R"({"rev_mix": 0.9e12345678901})",
        R"({"rev_mix": -.99999999999999999999})",
        R"({"rev_mix": -x99999999999999999999})",
        juce::String::fromUTF8 ("\xef\xbb\xbf[\"\xc3\xa9\"]"),
    };

    proc.setUnit ("rev_mix", 0.4f);
    const auto before = proc.values();
    int n = 0;
    for (const auto& text : cases)
    {
        // Cut to 80 characters so that a failure does not print 200000 brackets.
        SCOPED_TRACE (text.substring (0, 80));
        const auto name = "Broken " + juce::String (n++);
        const auto file = writePreset (name, text);
        proc.loadUserPreset (name, "");
        // The counter is not reset between cases, so zero here also covers the files before this
        // one.
        EXPECT_EQ (proc.loadedCalls, 0);
        EXPECT_TRUE (testing_support::sameValues (proc.values(), before));
        EXPECT_EQ (bytesOf (file), text.toStdString());
    }

    // Raw bytes that are no text at all, a file far too large, and a folder.
    juce::MemoryBlock garbage;
    // The explicit length of 5 is needed because the literal contains a zero byte that would end a
    // C string early.
    for (int i = 0; i < 4096; ++i)
        garbage.append ("\xff\xfe\x00\xd8{", 5);
    ASSERT_TRUE (folder().getChildFile ("Bytes.json").replaceWithData (garbage.getData(), garbage.getSize()));
    // Valid JSON padded with kMaxBytes spaces; the other characters push it past the limit, so
    // size is the sole reason to refuse it.
    const auto huge = "{\"rev_mix\": 0.9" + juce::String::repeatedString (" ", (int) pelto::JsonFile::kMaxBytes) + "}";
    writePreset ("Huge", huge);
    ASSERT_TRUE (folder().getChildFile ("Folder.json").createDirectory());

    for (const char* name : { "Bytes", "Huge", "Folder", "Missing" })
        proc.loadUserPreset (name, "");
    EXPECT_EQ (proc.loadedCalls, 0);
    EXPECT_TRUE (testing_support::sameValues (proc.values(), before));

    // The same object at an ordinary size loads.
    writePreset ("Small enough", "{\"rev_mix\": 0.9" + juce::String::repeatedString (" ", 1000) + "}");
    proc.loadUserPreset ("Small enough", "");
    EXPECT_EQ (proc.loadedCalls, 1);
}

// A preset name is the user's text: whatever it holds, the file stays a child
// of the preset folder, and the name that was stored is the one listed.
TEST_F (UserPresets, NamesCannotLeadOutOfTheFolder)
{
    struct Case
    {
        const char* typed;
        const char* stored;
    };
    // Illegal characters are dropped first and the ends trimmed afterwards: "a : " loses its
    // colon, then its spaces, and becomes "a". Dots and "~" remain, so "../../../evil" turns into
    // one plain file name with six leading dots.
    const Case cases[] = {
        { "  Lead  ", "Lead" },
        { "a/b", "ab" },
        { "../../../evil", "......evil" },
        { "..", ".." },
        { "~", "~" },
        { "~/evil", "~evil" },
        { "/etc/passwd", "etcpasswd" },
        { "C:\\x", "Cx" },
        { "a : ", "a" },
        { "Vox?*<>|\"#@,;^", "Vox" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ASSERT_TRUE (proc.saveUserPreset (c.typed, "", {}));
        EXPECT_EQ (proc.userPreset, c.stored);
        EXPECT_TRUE (inFolder (c.stored).existsAsFile());
        EXPECT_TRUE (proc.userPresets ("").contains (c.stored));

        // Zeroed so that 0.31 has to come from the file. The load also restores 0.31 for the next
        // case to save.
        proc.setUnit ("rev_mix", 0.0f);
        proc.loadUserPreset (c.typed, "");
        EXPECT_NEAR (proc.unit ("rev_mix"), 0.31f, 1e-6f);
        proc.loadUserPreset (c.stored, "");
        EXPECT_NEAR (proc.unit ("rev_mix"), 0.31f, 1e-6f);
    }

    for (const auto& path : everyFile())
        EXPECT_TRUE (path.startsWith ("config/Tarven/presets/Tarven Brimlet/")) << path;
    // One file per case: no two typed names ended up on the same stored name.
    EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, false).size(), (int) std::size (cases));

    // Names with no legal character write nothing and keep the current name.
    proc.userPreset = "Kept";
    for (const char* typed : { "", "   ", "///", "?:*", " \t\n" })
    {
        EXPECT_FALSE (proc.saveUserPreset (typed, "", {})) << typed;
        EXPECT_EQ (proc.userPreset, "Kept");
    }
    EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, false).size(), (int) std::size (cases));
}

TEST_F (UserPresets, FailedSaveChangesNothing)
{
    // A file where the folder should be: nothing can be written under it.
    (void) home.tarven().createDirectory();
    ASSERT_TRUE (home.tarven().getChildFile ("presets").replaceWithText ("in the way"));
    proc.userPreset = "Before";

    EXPECT_FALSE (proc.saveUserPreset ("Take", "", {}));
    EXPECT_EQ (proc.userPreset, "Before");
    // The blocking file must survive too; a save that deleted it to make room for the folder would
    // fail here.
    EXPECT_EQ (home.tarven().getChildFile ("presets").loadFileAsString(), "in the way");
}
