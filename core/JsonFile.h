#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** The per-user JSON files of the maker (settings, voice profile, presets):
    one object per file, UTF-8, CR LF line ends, replaced whole. Reading is
    guarded, because JUCE's JSON parser recurses without limit and reads
    numbers without overflow checks, and these files are anyone's to edit. */
class JsonFile
{
public:
    JsonFile() = delete;

    /** Larger files are not ours (a real one is a few kilobytes); reading stops
        before anything is allocated for them. */
    static constexpr juce::int64 kMaxBytes = 1 << 20;

    /** Deeper nesting is refused before JUCE's recursive parser sees it. */
    static constexpr int kMaxDepth = 64;

    /** The object held by `file`, or a void var when the file is missing, not
        a regular file (a FIFO, a folder, a link to one), too large, unreadable
        or does not hold a JSON object. Never blocks on what stands in its place. */
    static juce::var readObject (const juce::File& file);

    /** The object `text` holds, or a void var. Text that JUCE's parser would
        overflow on (deep nesting, a number with more digits than it can
        accumulate, a '-' before anything but a digit) counts as broken. */
    static juce::var parseObject (const juce::String& text);

    /** Writes `object` in JUCE's multi-line JSON form with CR LF line ends
        through a temporary file; false when the file could not be replaced. */
    static bool writeObject (const juce::File& file, const juce::var& object);

private:
    static bool numbersAndNestingAreSafe (const juce::String& text);
};
} // namespace pelto
