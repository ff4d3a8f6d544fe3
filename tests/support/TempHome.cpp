/*
 * Swaps four environment variables of the whole process for the object's lifetime and then puts
 * them back. Objects that overlap must therefore end in reverse order, and no other thread should
 * read the environment during the change.
 */
#include "TempHome.h"

#include "core/Settings.h"

#include <cstdlib>

namespace testing_support
{
namespace
{
bool save (const char* name, juce::String& out)
{
    const char* v = std::getenv (name);
    // Tells an unset variable from an empty one, so restore can unset it again.
    if (v == nullptr)
        return false;
    out = juce::String::fromUTF8 (v);
    return true;
}

void restore (const char* name, bool had, const juce::String& value)
{
    if (had)
        ::setenv (name, value.toRawUTF8(), 1);
    else
        ::unsetenv (name);
}
} // namespace

// The old values are saved in the initialiser list, before the body overwrites them.
TempHome::TempHome()
    : root (juce::File::createTempFile ("brimlet-home")),
      hadHome (save ("HOME", oldHome)),
      hadXdg (save ("XDG_CONFIG_HOME", oldXdg)),
      hadTheme (save ("TARVEN_THEME", oldTheme)),
      hadLang (save ("TARVEN_LANG", oldLang))
{
    (void) home().createDirectory();
    (void) config().createDirectory();
    ::setenv ("HOME", home().getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", config().getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("TARVEN_THEME");
    ::unsetenv ("TARVEN_LANG");
    pelto::Settings::langCache().flag.store (-1);
}

TempHome::~TempHome()
{
    // The variables are restored before the folder they point to is deleted.
    restore ("HOME", hadHome, oldHome);
    restore ("XDG_CONFIG_HOME", hadXdg, oldXdg);
    restore ("TARVEN_THEME", hadTheme, oldTheme);
    restore ("TARVEN_LANG", hadLang, oldLang);
    pelto::Settings::langCache().flag.store (-1);
    (void) root.deleteRecursively();
}
} // namespace testing_support
