#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** Reading and writing one preset file: a JSON object, UTF-8, CR LF line ends,
    replaced whole. Also the one place where a preset name typed by the user
    becomes a file name, so no name can lead out of its folder. */
class PresetFile
{
public:
    PresetFile() = delete;

    /** Larger files are not presets (a real one is about 1.5 KB); reading stops
        before anything is allocated for them. */
    static constexpr juce::int64 kMaxBytes = 1 << 20;

    /** Deeper nesting is refused before JUCE's recursive parser sees it. */
    static constexpr int kMaxDepth = 64;

    /** The object held by `file`, or a void var when the file is missing, too
        large, unreadable or does not hold a JSON object. */
    static juce::var readObject (const juce::File& file);

    /** The object `text` holds, or a void var. Text that JUCE's parser would
        overflow on (deep nesting, a number with more digits than it can
        accumulate, a '-' before anything but a digit) counts as broken. */
    static juce::var parseObject (const juce::String& text);

    /** Writes `object` in JUCE's multi-line JSON form with CR LF line ends
        through a temporary file; false when the file could not be replaced. */
    static bool writeObject (const juce::File& file, const juce::var& object);

    /** The name a preset is stored under: trimmed, made a legal file name and
        trimmed again (removing characters can uncover blanks). */
    static juce::String legalName (const juce::String& name);

    /** `folder`/`legalName (name)` + ".json", or an invalid File when the legal
        name is empty. */
    static juce::File fileIn (const juce::File& folder, const juce::String& name);

    /** The entry `leaf` directly inside `folder`, or an invalid File when there
        is none (an empty leaf, ".", "..", a separator, no folder). Joined by
        hand: JUCE's getChildFile reads a leading "~" as a home folder. */
    static juce::File childIn (const juce::File& folder, const juce::String& leaf);

    /** A number for a value of a preset object, through juce::var's own
        conversion; anything that gives no number (NaN included) counts as 0. */
    static double toNumber (const juce::var& value);

private:
    static bool numbersAndNestingAreSafe (const juce::String& text);
};
} // namespace pelto
