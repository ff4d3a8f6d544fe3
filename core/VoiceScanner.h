#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace pelto
{
/** Capture state of the window's voice scan: the audio callback feeds a
    decimated copy of the input into the FIFO while `on` is set. */
struct VoiceScanner
{
    static constexpr int kCapacity = 131072;

    struct Section
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float z1 = 0.0f, z2 = 0.0f;
    };

    juce::AbstractFifo fifo { kCapacity };
    std::vector<float> storage = std::vector<float> ((size_t) kCapacity, 0.0f);
    std::atomic<bool> on { false };
    int decimation = 4;
    int decimationCount = 0;
    Section lowPass[2];
    double sampleRate = 44100.0;
    std::vector<float> analysis;
    std::vector<float> analysisWork;
    int analysisCount = 0;
};
} // namespace pelto
