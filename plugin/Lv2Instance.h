#pragma once

#include "plugin/Lv2PlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <vector>

namespace brimlet_plugin
{
/** One LV2 instance as the host holds it: JUCE's own instance inside, and
    what JUCE 7.0.5's side leaves to the plug-in.

    - Audio inputs the host leaves unconnected (the side-chain ports are
      optional) read silence instead of a null pointer.
    - The host's "enabled" port reaches the bypass parameter once per change,
      so a bypass set in the window stays set while the port stays put.
    - Every parameter's value goes to the host on the first block, after a
      state restore and whenever the host asks with patch:Get: JUCE's side
      only reports values that change, so a host would otherwise show zeros.
    - The processor reads the host's transport from a play head of its own,
      which carries the last position on through the blocks a host sends
      none in: JUCE's side would leave those without one. JUCE's side is
      shown the host's events only in a block that holds something besides
      the transport and patch:Get, which it leaves alone, so it does not
      read the position again every block.
    - A block that holds nothing for JUCE's side (no host events for it, no
      parameter, gesture or state change since its last block) is processed
      here, as JUCE's side would process it, without its per-block scan of
      every parameter for changes to report: the first change heard sends
      the next block through JUCE's side again, which reports it. */
class Lv2Instance : private juce::AudioProcessorListener
{
public:
    /** `juceInstance` is JUCE's handle for `processor`, made by `juceDescriptor`. */
    Lv2Instance (const LV2_Descriptor& juceDescriptor, LV2_Handle juceInstance,
                 juce::AudioProcessor& processor, const LV2_URID_Map& map, double sampleRate);
    ~Lv2Instance() override;

    Lv2Instance (const Lv2Instance&) = delete;
    Lv2Instance& operator= (const Lv2Instance&) = delete;

    LV2_Handle juceHandle() const noexcept { return inner; }

    void connect (uint32_t port, void* data) noexcept;
    void activate() noexcept;
    void run (uint32_t numSamples) noexcept;
    void deactivate() noexcept;

    /** The host restored a state: it hears every value again. */
    void announceAllValues() noexcept { nextAnnounced.store (0); }

    /** Samples of silence an unconnected input reads; a longer block than
        this with an input unconnected is not processed (the host promised a
        bounded block length). */
    static constexpr uint32_t kSilenceSamples = 1u << 17;

private:
    struct AnnouncedParameter
    {
        juce::RangedAudioParameter* parameter;
        LV2_URID property;
    };

    bool isAudioInput (uint32_t port) const noexcept { return port < numAudioInputs; }
    uint32_t seqInputPort() const noexcept { return numAudioInputs + numAudioOutputs; }
    uint32_t seqOutputPort() const noexcept { return seqInputPort() + 1; }
    uint32_t latencyPort() const noexcept { return seqInputPort() + 2; }
    uint32_t freeWheelingPort() const noexcept { return seqInputPort() + 3; }
    uint32_t enabledPort() const noexcept { return seqInputPort() + 4; }

    void followEnabledPort() noexcept;
    bool runPlain (uint32_t numSamples, LV2_Atom_Sequence& out) noexcept;
    /** The output sequence with no events in it, where the host's buffer holds one. */
    void writeEmptySequence (LV2_Atom_Sequence& out) const noexcept;
    void readHostEvents (uint32_t numSamples) noexcept;
    bool isPatchGet (const LV2_Atom_Event& event) const noexcept;
    void appendValues (uint32_t capacity) noexcept;
    bool appendValue (const AnnouncedParameter& entry, uint32_t capacity) noexcept;
    void clearOutputs (uint32_t numSamples) noexcept;

    // Whatever JUCE's side would have to report makes its next block its own.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { heardChange(); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { heardChange(); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { heardChange(); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { heardChange(); }
    void heardChange() noexcept { juceHasNews.store (true, std::memory_order_release); }

    const LV2_Descriptor& juce;
    const LV2_Handle inner;
    juce::AudioProcessor& processor;
    const uint32_t numAudioInputs, numAudioOutputs;

    std::vector<const float*> inputs;        // as the host connected them
    std::vector<float*> outputs;
    const LV2_Atom_Sequence* hostIn = nullptr;
    LV2_Atom_Sequence noEvents {};            // what JUCE's side reads in a block with nothing for it
    const LV2_Atom_Sequence* juceIn = nullptr;  // what it is connected to
    Lv2PlayHead playHead;
    LV2_Atom_Sequence* hostOut = nullptr;
    std::vector<uint64_t> spareOut;           // for a host that leaves the output sequence unconnected
    bool eventsForJuce = false;               // this block's host events hold something for it
    const float* hostEnabled = nullptr;
    float* hostLatency = nullptr;
    const float* hostFreeWheeling = nullptr;
    bool enabledSeen = true;                  // the port's default

    // What each port was last connected to: hosts connect every port again
    // before every block, mostly to the same memory, and a port connected as
    // before needs nothing more. A port connected to nothing is always taken
    // again (an input then reads silence).
    static constexpr uint32_t kRememberedPorts = 32;
    const void* connected[kRememberedPorts] {};

    std::vector<AnnouncedParameter> announced;
    juce::AudioProcessorParameter* bypass = nullptr;
    std::atomic<int> nextAnnounced { 0 };     // announced.size() when nothing is pending

    // Set by any change JUCE's side would report; its first block is its own.
    std::atomic<bool> juceHasNews { true };

    // A plain block's audio, as JUCE's side holds it: every channel of the
    // larger side, at the prepared block length.
    std::vector<float> plainStorage;
    std::vector<float*> plainChannels;
    juce::AudioBuffer<float> plainAudio;
    juce::MidiBuffer noMidi;
    int plainCapacity = 0;

    LV2_URID atomObject, atomBlank, atomFloat, atomUrid, atomSequence;
    LV2_URID patchGet, patchSet, patchProperty, patchValue;
};
} // namespace brimlet_plugin
