#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brimlet_plugin
{
/** Amends the description JUCE 7.0.5's side writes into the bundle.

    - The scale points of a stepped parameter carry the values the host sends
      and receives, in the parameter's own unit (a choice's 0..8), not the
      normalised 0..1 JUCE writes against that range.
    - A maker with no mailbox has none: JUCE writes an empty `<>`, which a
      host reads as the description file's own path. */
class Lv2Description
{
public:
    /** `dspTtl` as JUCE wrote it, amended for `processor`'s parameters. */
    static juce::String amend (const juce::String& dspTtl, const juce::AudioProcessor& processor);

    /** Amends the dsp.ttl beside the plug-in's binary in place; false when it
        cannot be read or written. */
    static bool amendBundle (const juce::File& binary, const juce::AudioProcessor& processor);
};
} // namespace brimlet_plugin
