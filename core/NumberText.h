#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** Numbers read from text that anyone may have written: a saved host state, a
    per-user JSON file, a value typed in a host. JUCE's readers accumulate a
    number's whole part in an int64 and its exponent in an int without
    overflow checks, and negate the smallest int; these checks come first, and
    what fails them reads as not given. */
class NumberText
{
public:
    NumberText() = delete;

    /** True when every number in the JSON `text` fits JUCE's JSON reader (see
        `fits`; whole parts are checked too, and a '-' must come before a
        digit). `maxDepth` gets the deepest nesting of objects and arrays. */
    static bool jsonNumbersFit (const juce::String& text, int& maxDepth);

    /** True when `text`, read as a number, has no exponent too long for JUCE's reader. */
    static bool fits (const juce::String& text);

    /** The number `value` holds, through juce::var's own conversion; a void
        value, a text that does not fit and NaN give `fallback`. */
    static double toNumber (const juce::var& value, double fallback);

    /** The same for a text (as a number's text reads, "12 ms" is 12). */
    static double toNumber (const juce::String& text, double fallback);

    /** A whole number, truncated toward zero as juce::var's conversion does;
        anything `toNumber` refuses or outside the int range gives `fallback`. */
    static int toInt (const juce::var& value, int fallback);

    /** A flag as juce::var reads one ("true", "yes" or a non-zero whole part
        of a number), without its overflow; a void value gives `fallback`. */
    static bool toFlag (const juce::var& value, bool fallback);
};
} // namespace pelto
