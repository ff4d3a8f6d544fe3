#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Placeholder until the automation recorder is written: same construction as
// the real model, so the processor builds the same way.
class AutoRec
{
public:
    AutoRec (juce::AudioProcessor& processor, std::function<bool (const juce::String&)> laneFilter)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (laneFilter (ranged->getParameterID()))
                    ++trackedCount;
    }

    int trackedCount = 0;
};
