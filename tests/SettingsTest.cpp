// The shared settings file: theme, language, the environment overrides and
// the language cache.

#include "core/Settings.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using pelto::Settings;

// Checks how the shared settings file is found, read, overridden by environment variables and
// rewritten. Tests put text on disk with write(), then ask Settings for the theme or the language.
// The language goes through a cache that looks at the disk at most every 250 ms, so a test that
// has already called french() must call ageLanguageCheck() before it can expect a new file to be
// seen. Theme reads need no such step.
class SettingsFile : public ::testing::Test
{
protected:
    /** Replaces the file; each write gets a later modification time, as
        writes a moment apart would, so the cache can tell them apart. */
    void write (const juce::String& text)
    {
        (void) home.tarven().createDirectory();
        ASSERT_TRUE (Settings::file().replaceWithText (text));
        // The first write is stamped one second ahead, the second two, so no two writes of a test
        // share a time.
        writes += 1;
        (void) Settings::file().setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (writes));
    }

    int writes = 0;

    /** Makes the next french() look at the file again, as if 250 ms had passed. */
    static void ageLanguageCheck()
    {
        // 300 is past the 250 ms limit. The subtraction is unsigned, so it wraps harmlessly when
        // the counter is still below 300.
        Settings::langCache().lastCheck.store (juce::Time::getMillisecondCounter() - 300u);
    }

    testing_support::TempHome home;
};
} // namespace

TEST_F (SettingsFile, LivesInTheConfigFolder)
{
    EXPECT_EQ (Settings::file(), home.config().getChildFile ("Tarven/settings.json"));

    ::unsetenv ("XDG_CONFIG_HOME");
    // The same call now gives another path, so the folder must be worked out from the environment
    // each time and not remembered.
    EXPECT_EQ (Settings::file(), home.home().getChildFile (".config/Tarven/settings.json"));
}

TEST_F (SettingsFile, MissingBrokenOrDirectoryMeansDefaults)
{
    EXPECT_EQ (Settings::theme(), 0);
    EXPECT_FALSE (Settings::french());

    write ("{ not json");
    // french() looked at the disk just above, so without this the cached answer would be tested
    // and not the broken file.
    ageLanguageCheck();
    EXPECT_EQ (Settings::theme(), 0);
    EXPECT_FALSE (Settings::french());

    (void) Settings::file().deleteFile();
    (void) Settings::file().createDirectory();
    ageLanguageCheck();
    EXPECT_EQ (Settings::theme(), 0);
    EXPECT_FALSE (Settings::french());
}

TEST_F (SettingsFile, HostileFilesReadAsDefaults)
{
    // Files anyone can edit: nesting deep enough to overflow a recursive
    // parser, and numbers too long for its integer reader.
    const juce::String cases[] = {
        juce::String::repeatedString ("[", 200000),
        "{\"theme\": 123456789012345678901234567890, \"lang\": \"fr\"}",
        "{\"theme\": 1e9999999999999}",
        "{\"theme\": \"1e9999999999999\"}",
        "{\"theme\": -}",
    };
    for (const auto& text : cases)
    {
        // One unreadable value spoils the whole file: the second text holds a well-formed "fr",
        // yet french() must be false.
        write (text);
        ageLanguageCheck();
        EXPECT_EQ (Settings::theme(), 0) << text.substring (0, 60);
        EXPECT_FALSE (Settings::french()) << text.substring (0, 60);
    }
}

TEST_F (SettingsFile, ThemeValuesFromTheFile)
{
    // Fractions are cut off (3.9 gives 3), numbers in quotes are read, and the result is held to 0
    // to 4, so 9 gives 4 and -3 gives 0.
    const std::pair<const char*, int> cases[] = {
        { R"({"theme": 3.9})", 3 }, { R"({"theme": "2"})", 2 }, { R"({"theme": 9})", 4 },
        { R"({"theme": -3})", 0 },  { R"([1, 2])", 0 },         { R"({"lang": "fr"})", 0 },
    };
    for (const auto& [text, expected] : cases)
    {
        write (text);
        EXPECT_EQ (Settings::theme(), expected) << text;
    }
}

TEST_F (SettingsFile, EnvironmentOverrides)
{
    write (R"({"theme": 2, "lang": "fr"})");

    // The same 0 to 4 range applies here. "abc" gives 0 and does not fall back to the file's 2,
    // while " 3x" is read up to its first non-digit.
    const std::pair<const char*, int> themes[] = { { "7", 4 }, { "-2", 0 }, { "abc", 0 }, { " 3x", 3 }, { "1", 1 } };
    for (const auto& [value, expected] : themes)
    {
        ::setenv ("TARVEN_THEME", value, 1);
        EXPECT_EQ (Settings::theme(), expected) << value;
    }
    ::setenv ("TARVEN_THEME", "", 1);
    EXPECT_EQ (Settings::theme(), 2) << "an empty override is ignored";

    ::setenv ("TARVEN_LANG", "FR", 1);
    // The file says "fr", but an override that is set and is not exactly "fr" still decides, so
    // the answer is false.
    EXPECT_FALSE (Settings::french());
    // The file now says the opposite of the override, so a true answer can come only from the
    // environment.
    write (R"({"lang": "en"})");
    ::setenv ("TARVEN_LANG", "fr", 1);
    EXPECT_TRUE (Settings::french());
}

TEST_F (SettingsFile, LanguageIsExactlyFr)
{
    write (R"({"lang": "Fr"})");
    EXPECT_FALSE (Settings::french());
    write (R"({"lang": "fr"})");
    ageLanguageCheck();
    EXPECT_TRUE (Settings::french());
}

TEST_F (SettingsFile, LanguageCacheLooksAtMostEvery250ms)
{
    write (R"({"lang": "fr"})");
    EXPECT_TRUE (Settings::french());

    // Changed on disk, but the last look was just now: the cache answers.
    write (R"({"lang": "en"})");
    EXPECT_TRUE (Settings::french());

    ageLanguageCheck();
    EXPECT_FALSE (Settings::french());
}

TEST_F (SettingsFile, SetKeepsOtherKeysInOrderWithCrlf)
{
    write (R"({"lang": "fr", "x": 1})");
    Settings::set ("theme", 2);

    const auto text = Settings::file().loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each CR LF pair removed, a line feed left over would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));

    const int lang = text.indexOf ("\"lang\""), x = text.indexOf ("\"x\""), theme = text.indexOf ("\"theme\"");
    // An existing key keeps its place and a new one goes to the end.
    EXPECT_TRUE (lang >= 0 && lang < x && x < theme) << text;
    EXPECT_EQ (Settings::theme(), 2);

    // Replaces a key that exists already; the other two must survive a second rewrite.
    Settings::set ("lang", "en");
    const auto again = juce::JSON::parse (Settings::file().loadFileAsString());
    EXPECT_EQ (again.getProperty ("lang", {}).toString(), "en");
    EXPECT_EQ ((int) again.getProperty ("x", 0), 1);
    EXPECT_EQ ((int) again.getProperty ("theme", 0), 2);
}

TEST_F (SettingsFile, SetCreatesTheFolderAndReplacesBrokenFiles)
{
    ASSERT_FALSE (home.tarven().exists());
    Settings::set ("theme", 1);
    EXPECT_EQ (Settings::theme(), 1);

    // Valid JSON, but an array has no keys to keep, so set() must start a new object holding just
    // the one it was given.
    write ("[1, 2, 3]");
    Settings::set ("lang", "fr");
    const auto root = juce::JSON::parse (Settings::file().loadFileAsString());
    ASSERT_TRUE (root.isObject());
    EXPECT_EQ (root.getDynamicObject()->getProperties().size(), 1);
}

TEST_F (SettingsFile, ThemeWriteDoesNotHideAnotherProcessLanguageChange)
{
    write (R"({"lang": "en"})");
    EXPECT_FALSE (Settings::french());

    // Another process switches to French; before our cache looks again, the
    // window here stores a theme.
    write (R"({"lang": "fr"})");
    // Rewriting the file changes its time as well. If set() marked that new time as seen while the
    // cache still held "en", the switch to French would go unnoticed.
    Settings::set ("theme", 3);
    ageLanguageCheck();
    EXPECT_TRUE (Settings::french());
}
