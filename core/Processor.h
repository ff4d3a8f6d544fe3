#pragma once

#include "core/AutoRec.h"
#include "core/Ducker.h"
#include "core/EngineParams.h"
#include "core/Leveller.h"
#include "core/ProcessorBase.h"
#include "core/Ramp.h"
#include "core/vox/Biquad.h"
#include "core/vox/CalEq.h"
#include "core/vox/EchoDelay.h"
#include "core/vox/FdnReverb.h"
#include "core/vox/MultiBand.h"
#include "core/vox/Saturator.h"

#include <memory>
#include <vector>

/** Brimlet's processor: the voice through a reverb with four layers, a
    tempo-locked echo and the Space chain, each ducking under the voice. */
class BrimletProcessor : public pelto::ProcessorBase
{
public:
    /** +0.7 dB, applied to the echo level target. */
    static constexpr float kEchoMatch = 1.0839269f;

    BrimletProcessor();
    ~BrimletProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout layout();

    /** The lane filter: every parameter but "bypass", "voix_hz" and the "duck" ones is recorded. */
    static bool recordsParam (const juce::String& id);

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using pelto::ProcessorBase::processBlock;

    /** The settings pass: the reverbs, the echo's filters, spread, width and
        duck depth and the Space filters from the watched parameters. Allocates
        nothing, so it may run inside an audio block. */
    void updateParams();

    double getTailLengthSeconds() const override { return 10.0; }
    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::String ghostWord() const override { return "SPACE"; }
    const std::vector<pelto::Preset>& presets() const override;

    std::unique_ptr<AutoRec> autoRec;
    double sr = 44100.0;
    int32_t chunk = 4096;
    pelto::vox::FdnReverb reverb;
    pelto::vox::FdnReverb layer[4];
    Ducker revDuck;
    Ramp revMixGain;
    Ramp layerGain[4];
    pelto::vox::EchoDelay echo;
    pelto::vox::FdnReverb space;
    Ducker spaceDuck;
    pelto::vox::Biquad spaceSend[3];   // the send's band limit: two high-pass sections, then the peak
    pelto::vox::Biquad spaceLp[4];     // the low-passes, two sections a side
    // The designs above run held in lanes, which keep the states.
    pelto::vox::Biquad::Held<1, 3> spaceSendChain;
    pelto::vox::Biquad::Held<2, 2> spaceLpPair;
    pelto::vox::Saturator sat;   // both sides, a channel of its oversampler each
    pelto::vox::MultiBand mb[2];
    Leveller leveller;
    pelto::vox::CalEq::Pair eq;
    Ramp spaceGain;
    Ramp mixGain;
    Ramp outGain;
    juce::AudioBuffer<float> work;
    std::vector<float> watched;

    /** Whether the effects may stand still once the input and every tail have
        stayed below -120 dBFS for a while (on unless a comparison needs the
        chain running throughout), and whether they stand still now. */
    bool restsInSilence = true;
    bool resting() const noexcept { return restingNow; }

private:
    static BusesProperties buses();

    // The steps of an audio block.
    void readHostFacts (int numSamples, const juce::Optional<juce::AudioPlayHead::PositionInfo>& info) noexcept;
    void feedVoiceCapture (int numSamples) noexcept;
    bool watchedChanged() noexcept;
    void setBlockTargets() noexcept;
    void setSpaceLevelTarget() noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int count) noexcept;
    void runEffects (int count) noexcept;
    int runAwake (int offset, int count) noexcept;
    void rest (int offset, int count, bool silent) noexcept;
    bool restHindered() const noexcept;
    bool detectorsSettled() const noexcept;
    /** Space is off and its fade out is over. */
    bool spaceStandsStill() const noexcept
    {
        return ! spaceOnNow && ! spaceGain.ramping() && ! (spaceGain.current > 0.0f);
    }
    /** The main reverb, the layers and, unless the Space chain stands
        still, the Space reverb, all of them into their outputs; the main
        reverb and the layers mixed and ducked into the effects' pair. */
    int runReverbs (int offset, int count) noexcept;
    /** The rest of the Space chain, after the reverb runReverbs ran. */
    int runSpace (int offset, int count) noexcept;
    void mixAndBypass (juce::AudioBuffer<float>& buffer, int start, int count) noexcept;
    void measureChunk (const juce::AudioBuffer<float>& buffer, int start, int count) noexcept;
    void prepareVoiceCapture();

    EngineParams raw;   // the parameters in their own units
    bool prepared = false;

    /** Counts the changes of the engine's parameters, told by the tree after
        each new value is in place: a block that finds the count and the tempo
        as the last one left them has its settings and targets already. */
    struct ParamChanges : juce::AudioProcessorValueTreeState::Listener
    {
        ~ParamChanges() override;
        void listenTo (juce::AudioProcessorValueTreeState& tree);
        void parameterChanged (const juce::String&, float) override { count.fetch_add (1, std::memory_order_release); }

        std::atomic<uint32_t> count { 0 };
        juce::AudioProcessorValueTreeState* listened = nullptr;
    };
    ParamChanges paramChanges;
    uint32_t changesSeen = 0;
    double tempoSeen = 0.0;
    bool targetsStale = true;   // the next block reads every parameter again

    // Held from the block's parameter reads for its chunks.
    bool revOnNow = true, echoOnNow = true, spaceOnNow = true, bypassOnNow = false;
    bool frontNow = true;
    float clearNow = 0.0f;
    float spaceWidthNow = 1.0f;

    // The rest in silence, in samples since playback was prepared: the last
    // sample at which the send or any tail was above -120 dBFS, and how long
    // all must have stayed below (the echo lines' length, so that nothing
    // louder is left anywhere in them).
    int64_t effectsPosition = 0;
    int64_t lastLoud = 0;
    int64_t restHold = 1;
    bool restingNow = false;
    // How many of the first samples of the effects' four output channels in
    // `work` a rest has left at zero, and nothing has written since.
    int effectsZeroUpTo = 0;

    /** Per sample of a chunk: the main reverb's output pair and its level,
        duck gains, the Space reverb's band-limited send, and each layer's
        output pair (layer k's left and right at layerLeft + 2 k and the
        channel after). */
    juce::AudioBuffer<float> scratch;
    enum ScratchChannel
    {
        mainLeft,
        mainRight,
        mainLevel,
        duckGains,
        spaceFiltered,
        layerLeft,
        scratchChannels = layerLeft + 8
    };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrimletProcessor)
};
