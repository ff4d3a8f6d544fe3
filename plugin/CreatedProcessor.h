#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brimlet_plugin
{
/** The processor the plug-in entry last made on the calling thread, handed
    over once: a format's wrapper makes it inside its own instantiation, and
    the LV2 entry point takes it from there to answer the host for it. */
juce::AudioProcessor* takeCreatedProcessor() noexcept;
} // namespace brimlet_plugin
