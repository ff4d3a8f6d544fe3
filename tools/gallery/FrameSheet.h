#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in window as the host opens it at 100 %, painted without a
// display: at rest, bypassed (blurred content, veil and card) and with the
// header logo turned into the eye, one picture per theme and language.
namespace gallery
{
/** Writes gallery-frame-<theme>-<en|fr>.png for every theme into the folder. */
int renderFrameSheets (const juce::File& folder);

/** Fails unless every picture exists and is not blank, themes and languages
    differ, and the bypassed and glowing states differ from the rest where
    they should. */
int checkFrameSheets (const juce::File& folder);
} // namespace gallery
