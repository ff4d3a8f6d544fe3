#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdint>

namespace brimlet_plugin
{
/** The host's transport as the processor sees it through LV2, read from the
    time:Position objects of each block.

    It reads the same properties into the same fields, with the same
    conversions, as JUCE 7.0.5's own LV2 side: the position is the last
    time:Position of the block, and a property given twice counts the first
    time. Unlike that side, a block without one is not left without a
    position: hosts may send the position only when the transport or the
    tempo changes (Ardour and jalv do), and expect the plug-in to carry it
    on meanwhile, so the last one moves on by each block's length at its
    speed (its frame, beat, bar and time), the rest as it was given.

    What differs besides is the cost, as this runs
    every block: a host sends the same properties in the same order, of the
    same types, block after block, so once an object's layout is known the
    next one is only checked against it (each property's key, type and size
    where it was), and its fields are read from where they were. */
class Lv2PlayHead : public juce::AudioPlayHead
{
public:
    Lv2PlayHead (const LV2_URID_Map& map, double sampleRate);

    /** A new block, before its events are read. */
    void beginBlock() noexcept { given = false; }

    /** Takes the position from `event` when it is a time:Position object;
        whether it was one. */
    bool read (const LV2_Atom_Event& event) noexcept;

    /** The block's events are read and it holds `numSamples`: without a
        position of its own, it has the last one carried on to its start. */
    void endEvents (uint32_t numSamples) noexcept
    {
        if (! given && positioned)
            moveOn (untilNextBlock);
        untilNextBlock = given ? numSamples - std::min (givenAt, numSamples) : numSamples;
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        return positioned ? juce::Optional<PositionInfo> (position) : juce::nullopt;
    }

private:
    enum Field
    {
        frame,
        speed,
        bar,
        beat,
        beatUnit,
        beatsPerBar,
        beatsPerMinute,
        fieldCount
    };

    /** How a number is stored, as JUCE's side tells it: the first of Bool,
        Int, Long, Float and Double whose type and size the atom has. */
    enum class Kind : uint8_t
    {
        none,
        int32,
        int64,
        float32,
        float64
    };

    /** Where the fields of the last object were, and whether the next one
        may be checked against it. */
    struct Layout
    {
        static constexpr int kProperties = 16;   // more, and every object is walked afresh

        /** One property: where it starts, from the object, and its header (key,
            context and the value's atom header) as two words, compared whole. */
        struct Property
        {
            uint32_t offset;
            uint64_t keyAndContext, valueHeader;
        };

        bool known = false;
        uint32_t size = 0;   // the object's, in bytes after its atom header
        int count = 0;
        Property properties[kProperties] {};
        int32_t fieldOffset[fieldCount] {};   // of each field's value atom, from the object; -1 when missing
        Kind fieldKind[fieldCount] {};
    };

    void moveOn (uint32_t samples) noexcept;
    bool matches (const LV2_Atom_Object& object) const noexcept;
    void learn (const LV2_Atom_Object& object) noexcept;
    Kind kindOf (const LV2_Atom& atom) const noexcept;

    template <typename Target>
    juce::Optional<Target> number (const LV2_Atom_Object& object, Field field) const noexcept;

    const double sampleRate;
    // What the last time:Position gave, the rest at its defaults: taken in
    // place from an object laid out as the last, made anew from any other.
    PositionInfo position;
    bool positioned = false;

    // The transport carried on from the last position given: how far the
    // next block starts from it, its speed, and its frame and beat as
    // numbers that keep the fractions an odd speed leaves.
    bool given = false;               // the current block had a position of its own
    uint32_t givenAt = 0;             // at this sample of its block
    uint32_t untilNextBlock = 0;
    float heldSpeed = 0.0f;
    bool carrying = false;            // the fields below are taken from the position
    double heldFrame = 0.0, heldBeat = 0.0, heldBeatsPerSample = 0.0;
    int64_t heldBar = 0;
    double heldBarBeats = 0.0;        // beats a bar, 0 when the bar is not carried on
    double heldBarFrom = 0.0;         // the beat the bar was given at

    LV2_URID atomObject, atomBlank, atomBool, atomInt, atomLong, atomFloat, atomDouble, timePosition;
    LV2_URID keys[fieldCount];
    int usableKeys = 0;   // the keys before the first the host could not map
    Layout layout;
};
} // namespace brimlet_plugin
