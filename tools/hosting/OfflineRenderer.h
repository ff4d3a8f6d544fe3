#pragma once

#include "tools/hosting/TransportPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brimlet_tools
{
/** Streams audio through a processor in host-sized blocks, with a play head
    that advances as a host's transport would. */
class OfflineRenderer
{
public:
    OfflineRenderer (juce::AudioProcessor& processor, double sampleRate, int blockSize);

    /** Prepares the processor for a stereo in, stereo out run. */
    bool prepare();

    /** Processes `input` (any channel count; mono is fed to both inputs) and
        `tailSamples` of silence after it; returns the stereo output. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int tailSamples = 0);

    TransportPlayHead playHead;

private:
    juce::AudioProcessor& proc;
    double rate;
    int block;
};
} // namespace brimlet_tools
