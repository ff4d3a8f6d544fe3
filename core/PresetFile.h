#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** Where preset files go: the one place where a preset name typed by the
    user becomes a file name, so no name can lead out of its folder. The files
    themselves are read and written through JsonFile. */
class PresetFile
{
public:
    PresetFile() = delete;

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
};
} // namespace pelto
