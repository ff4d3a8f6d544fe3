#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Brimlet's three module pages as the window shows them at 100 %, in the
// simple view (top row) and the full view (bottom row), painted without a
// display: one picture per theme and language.
namespace gallery
{
/** Writes gallery-pages-<theme>-<en|fr>.png for every theme into the folder. */
int renderPanelSheets (const juce::File& folder);

/** Fails unless every picture exists and is not blank, pages, views, themes
    and languages differ, and the theme's picture shows through the plate in
    the themes that have one on the plate (1 and 3) and nowhere else. */
int checkPanelSheets (const juce::File& folder);
} // namespace gallery
