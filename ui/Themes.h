#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace pelto::ui
{
constexpr int numThemes = 5;

/** The cached theme id shared by every window of the process; -1 until the
    settings file has been read. Writers assign it directly. */
int& themeId();

/** Bumped once after every theme change of the live palette; each window keeps
    a copy and re-colours when the two differ. */
int& themeVersion();

/** The cached theme, reading the settings file only while the cache is empty. */
int currentTheme();

/** The colour transform of one theme; theme 0 returns the colour unchanged,
    ids outside 0..4 other than 1, 2 and 4 follow theme 3. Alpha passes through. */
juce::Colour themeMap (juce::Colour c, int theme);

/** themeMap of a literal colour with the current theme. */
juce::Colour themed (juce::uint32 argb);

/** Derives the live palette from the base palette for the current theme. */
void applyThemePalette();

/** Makes id the process's theme: cache, palette, version. */
void changeTheme (int id);

/** What the theme menu does: stores the id in the shared settings, then changes to it. */
void chooseTheme (int id);

/** What the theme watcher does when the settings file changed: adopts the file's
    theme when it differs from the cache. True when the theme changed. */
bool followSettingsTheme();

/** The settings file's modification time (ms) the theme watchers last saw,
    shared by every window of the process; 0 before the first look. */
int64_t& themeFileTimeSeen();

/** What a theme watcher does on each tick: when the settings file's time
    differs from the one last seen, remembers it and follows the file's theme.
    True when the theme changed. */
bool pollTheme();

/** Theme name and subtitle as the theme menu shows them, in the current language. */
juce::String themeName (int id);
juce::String themeSubtitle (int id);
} // namespace pelto::ui
