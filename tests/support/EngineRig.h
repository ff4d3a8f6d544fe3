#pragma once

#include "support/ProbedProcessor.h"
#include "support/Sound.h"
#include "support/TempHome.h"

namespace testing_support
{
struct Stereo
{
    Signal left, right;
};

/** A Brimlet processor prepared at a rate and block size and fed by hand,
    block by block, as a host would. Its per-user files live in a scratch home. */
class EngineRig
{
public:
    explicit EngineRig (double sampleRate = 44100.0, int blockSize = 512);

    /** Sets a parameter in its own unit (a switch as 0 or 1, a choice as its index). */
    void set (const juce::String& id, float value) { proc.setUnit (id, value); }

    /** Leaves one effect on, "rev", "dly" or "space", and switches the other two off. */
    void only (const juce::String& effect);

    /** Prepares again: memories cleared, settings taken from the parameters. */
    void prepare();

    /** Processes the pair in blocks of the rig's size; returns the output. */
    Stereo run (const Signal& left, const Signal& right);
    Stereo run (const Signal& mono) { return run (mono, mono); }

    /** `count` samples of silence through the processor. */
    Stereo runSilence (int count) { return run (Signal ((size_t) count, 0.0f)); }

    /** The effects' part of an output for a mono input: what is left once the
        dry voice, times the output gain, is taken away. */
    Stereo wetPart (const Stereo& out, const Signal& dry) const;

    TempHome home;
    ProbedProcessor proc;
    double rate;
    int block;
};

/** First index at or after `from` whose magnitude exceeds `threshold`; -1 for none. */
long firstAbove (const Signal& s, float threshold, size_t from = 0);

/** The difference of two signals of one length. */
Signal minus (const Signal& a, const Signal& b);
} // namespace testing_support
