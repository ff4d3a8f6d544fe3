#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The parameters the audio engine reads, found once by ID in the tree and
    then read as their real-unit values (the tree's raw values) with no lookup. */
class EngineParams
{
public:
    enum Id
    {
        revOn, revMix, revTime, revHf, revPre, revDuck, revSize, revLowcut, revMod, revClear,
        revL1, revL2, revL3, revL4, revFront, revSoft,
        dlyOn, dlyMix, dlyTime, dlyFb, dlyTone, dlyLowcut, dlyDuck, dlyWidth, dlySpread,
        spaceOn, spaceLevel, spaceDuck, spaceTime, spaceSize, spaceHp, spaceLp, spacePre, spaceMod, spaceWidth,
        mix, sortie, bypass,
        count
    };

    static constexpr std::array<const char*, count> kIds {
        "rev_on", "rev_mix", "rev_time", "rev_hf", "rev_pre", "rev_duck", "rev_size", "rev_lowcut", "rev_mod", "rev_clear",
        "rev_l1", "rev_l2", "rev_l3", "rev_l4", "rev_front", "rev_soft",
        "dly_on", "dly_mix", "dly_time", "dly_fb", "dly_tone", "dly_lowcut", "dly_duck", "dly_width", "dly_spread",
        "space_on", "space_level", "space_duck", "space_time", "space_size", "space_hp", "space_lp", "space_pre", "space_mod", "space_width",
        "mix", "sortie", "bypass"
    };

    /** The parameters whose change needs filters or reverbs recomputed. */
    static constexpr std::array<Id, 20> kWatch {
        revTime, revSize, revHf, revPre, revLowcut, revMod, revSoft, revFront,
        dlyTone, dlyLowcut, dlyWidth, dlySpread, dlyDuck,
        spaceTime, spaceSize, spaceLp, spacePre, spaceHp, spaceMod, spaceDuck
    };

    /** Finds every parameter in the tree; true when all were found. */
    bool attach (const juce::AudioProcessorValueTreeState& tree);

    bool attached() const noexcept { return found; }

    float operator[] (Id id) const noexcept { return values[(size_t) id]->load (std::memory_order_relaxed); }

    /** A switch parameter is on above one half. */
    bool on (Id id) const noexcept { return (*this)[id] > 0.5f; }

private:
    std::array<const std::atomic<float>*, count> values {};
    bool found = false;
};
