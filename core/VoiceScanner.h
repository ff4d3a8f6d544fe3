#pragma once

#include "core/vox/Biquad.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace pelto
{
/** Capture state of the window's voice scan: the audio callback feeds a
    decimated copy of the input into the FIFO while `on` is set. The FIFO's
    read side, `analysis`, `pitches` and `lastPitch` belong to the window. */
struct VoiceScanner
{
    static constexpr int kCapacity = 131072;

    juce::AbstractFifo fifo { kCapacity };
    std::vector<float> storage = std::vector<float> ((size_t) kCapacity, 0.0f);
    std::atomic<bool> on { false };
    int decimation = 4;
    int decimationCount = 0;
    vox::Biquad lowPass[2];   // pass-through until playback is prepared
    double sampleRate = 44100.0;
    std::vector<float> analysis;
    std::vector<float> analysisWork;
    int analysisCount = 0;
    std::vector<float> pitches;   // one pitch in Hz per voiced frame of the scan
    float lastPitch = 0.0f;       // the latest of them
};
} // namespace pelto
