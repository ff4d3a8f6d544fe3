#pragma once

// What the engine benches share: the voice they render and how they time it.

#include "support/Sound.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench
{
constexpr double kEngineRate = 48000.0;

/** The peer hall reverb the engine is measured against. */
constexpr const char* kPeerBundle = "/usr/lib/lv2/DragonflyHallReverb.lv2";

/** Stereo voice-like input, a different voice on each side. */
inline juce::AudioBuffer<float> voiceInput (int seconds)
{
    const int length = (int) kEngineRate * seconds;
    const auto left = testing_support::voiceLike (kEngineRate, length, 101);
    const auto right = testing_support::voiceLike (kEngineRate, length, 202);
    juce::AudioBuffer<float> input (2, length);
    input.copyFrom (0, 0, left.data(), length);
    input.copyFrom (1, 0, right.data(), length);
    return input;
}

/** The calling thread's processor time: what other tenants' work does not add to. */
inline double threadCpuNs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e9 + (double) t.tv_nsec;
}

inline double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace bench
