#pragma once

#include <juce_core/juce_core.h>

namespace testing_support
{
/** Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for the life of
    the object, so per-user files of the tests never touch the real ones.
    Clears TARVEN_THEME and TARVEN_LANG too. */
class TempHome
{
public:
    TempHome();
    ~TempHome();

    juce::File home() const { return root.getChildFile ("home"); }
    juce::File config() const { return root.getChildFile ("config"); }
    juce::File tarven() const { return config().getChildFile ("Tarven"); }

private:
    juce::File root;
    juce::String oldHome, oldXdg, oldTheme, oldLang;
    bool hadHome, hadXdg, hadTheme, hadLang;
};
} // namespace testing_support
