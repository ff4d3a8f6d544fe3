#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** A text in English and French, as C strings; a null French text falls back
    to the English one. */
struct Txt
{
    const char* en = "";
    const char* fr = nullptr;

    /** The text for the language, read as UTF-8. */
    juce::String get (bool french) const
    {
        const char* text = (french && fr != nullptr) ? fr : en;
        return text != nullptr ? juce::String::fromUTF8 (text) : juce::String();
    }
};
} // namespace pelto
