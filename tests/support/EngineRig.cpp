/*
 * Drives the processor as a host would and takes its output apart. Construction prepares it, run()
 * cuts a signal into blocks and joins the results, and wetPart() subtracts the dry voice so that
 * the effects can be measured alone.
 */
#include "support/EngineRig.h"

#include <cmath>

namespace testing_support
{
EngineRig::EngineRig (double sampleRate, int blockSize) : rate (sampleRate), block (blockSize)
{
    prepare();
}

void EngineRig::only (const juce::String& effect)
{
    // A name that matches none of the three switches them all off.
    for (const juce::String name : { "rev", "dly", "space" })
        set (name + "_on", name == effect ? 1.0f : 0.0f);
}

void EngineRig::prepare()
{
    // prepareToPlay() does not store the rate and block size in the base class, so they are set
    // first.
    proc.setRateAndBufferSizeDetails (rate, block);
    proc.prepareToPlay (rate, block);
}

Stereo EngineRig::run (const Signal& left, const Signal& right)
{
    // The left signal sets the length; the right must be at least as long.
    const int total = (int) left.size();
    Stereo out { Signal (left.size()), Signal (left.size()) };
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += block)
    {
        const int n = std::min (block, total - start);
        // The last block may be short: 1000 samples in blocks of 512 run as 512 and 488. Shrinking
        // keeps the memory already allocated.
        buffer.setSize (2, n, false, false, true);
        buffer.copyFrom (0, 0, left.data() + start, n);
        buffer.copyFrom (1, 0, right.data() + start, n);
        proc.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), n, out.left.begin() + start);
        std::copy_n (buffer.getReadPointer (1), n, out.right.begin() + start);
    }
    return out;
}

Stereo EngineRig::wetPart (const Stereo& out, const Signal& dry) const
{
    // One gain serves every sample, so the result is exact only where the gain applied equals its
    // target.
    const float og = proc.outGain.target;
    Stereo wet { Signal (dry.size()), Signal (dry.size()) };
    for (size_t i = 0; i < dry.size(); ++i)
    {
        wet.left[i] = out.left[i] - og * dry[i];
        wet.right[i] = out.right[i] - og * dry[i];
    }
    return wet;
}

long firstAbove (const Signal& s, float threshold, size_t from)
{
    for (size_t i = from; i < s.size(); ++i)
        if (std::abs (s[i]) > threshold)
            return (long) i;
    return -1;
}

Signal minus (const Signal& a, const Signal& b)
{
    Signal d (a.size());
    for (size_t i = 0; i < a.size(); ++i)
        d[i] = a[i] - b[i];
    return d;
}
} // namespace testing_support
