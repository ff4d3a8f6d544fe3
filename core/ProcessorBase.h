#pragma once

#include "core/Preset.h"
#include "core/Ramp.h"
#include "core/VoiceScanner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace pelto
{
/** The maker's processor base: fixed answers to the host, the state the window
    and the preset model share with the audio path, and the hooks a product
    fills in. */
class ProcessorBase : public juce::AudioProcessor
{
public:
    static constexpr int kScopeColumns = 384;
    static constexpr size_t kDiagNameSize = 48;

    /** One complete setting, for A/B comparison and preset-change undo. */
    struct AbSnap
    {
        bool filled = false;
        std::vector<std::pair<juce::String, float>> params;
        std::vector<std::pair<juce::Identifier, juce::var>> props;
        int32_t presetIndex = 0;
        juce::String userPreset;
    };

    struct PresetSnap : AbSnap
    {
        juce::String extra;
    };

    /** `productName` names the instance to the host and in diagnostic events. */
    ProcessorBase (const BusesProperties& buses, const char* productName);
    ~ProcessorBase() override;

    // Fixed answers to the host.
    const juce::String getName() const override { return productName; }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 4.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Tarven"; }
    void changeProgramName (int, const juce::String&) override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Hooks, in slot order.
    virtual int linkKind() const { return 0; }
    virtual void keySourcePicked (const juce::String& /*name*/) {}
    virtual juce::StringArray infoLines (bool /*french*/) const { return {}; }
    virtual juce::String ghostWord() const = 0;
    virtual const std::vector<Preset>& presets() const = 0;
    virtual bool presetNamesFollowLanguage() const { return false; }
    virtual juce::StringArray presetGroups (bool /*french*/) const { return {}; }
    virtual int presetGroupOf (int /*presetIndex*/) const { return -1; }
    virtual double scopeWindowPpq() const { return barBeats; }
    virtual float scopeCurve (double /*position*/) const { return -1.0f; }
    virtual juce::String scopeLabel() const { return {}; }
    virtual void afterUserPresetLoaded() {}
    virtual void afterPresetApplied (int /*presetIndex*/) {}
    virtual void beforePresetApplied (int /*presetIndex*/) {}
    virtual juce::String presetExtraSnapshot() const { return {}; }
    virtual void presetExtraRestore (const juce::String& /*extra*/) {}

    /** Copies a name into `diagName`, cut on a character boundary, always NUL-terminated. */
    void setDiagName (const char* name) noexcept;

    // The link bus and the diagnostic log, as the audio engine calls them.
    /** Preparation: claims a link slot when none is held, names it, and looks
        the key source ("key_source") up. */
    void prepareLink();
    /** Audio thread: publishes the block's mono input on the bus; gives the
        slot up when another instance has taken it over. */
    void publishLink (const float* samples, int numSamples) noexcept;
    /** Audio thread: retries the key-source lookup every 64th block and reads
        its envelope one bar behind into `keyLevel` and `keyStatus`. */
    void readKeySource (int numSamples) noexcept;
    /** One bar in samples at the current tempo; 0 while the tempo, bar or rate
        is not a positive finite number. */
    int64_t keyLagSamples() const noexcept;
    /** Audio thread, per chunk: reports a change between sound and silence
        of the output to the diagnostic log while it is on. */
    void reportSound (float outputPeak) noexcept;

    /** Renames this instance after the host's track. */
    void updateTrackProperties (const TrackProperties& properties) override;

    // Fields the window, the preset model and the audio path share.
    bool splashDone = false;
    std::atomic<int32_t> linkSlot { -1 }; // atomic: the audio thread gives up a slot taken over
    int64_t instanceId = 0;
    std::atomic<int32_t> keySlot { -1 };
    std::atomic<float> keyLevel { 0.0f };
    std::atomic<int32_t> keyStatus { 0 };
    std::atomic<bool> keyNamed { false };
    juce::String keySource;
    juce::String linkName;
    juce::SpinLock keyLock;
    int32_t soundState = -1;
    double silenceStart = 0.0;
    char diagName[kDiagNameSize] = "Tarven";
    double sampleRate = 44100.0;
    std::atomic<double> tempo { 120.0 };
    double blockPpq = 0.0;
    double barPhase = 0.0;
    double barBeats = 4.0;
    bool isPlaying = false;
    int64_t samplePos = 0;
    std::atomic<double> shownTempo { 120.0 };
    std::atomic<double> shownPpq { 0.0 };
    std::atomic<double> shownBarBeats { 4.0 };
    std::atomic<double> shownBarPhase { 0.0 };
    std::atomic<bool> shownPlaying { false };
    double nextPpq = 0.0;
    VoiceScanner voice;
    std::unique_ptr<juce::AudioProcessorValueTreeState> params;
    std::atomic<float> inPeak { 0.0f };
    std::atomic<float> outPeak { 0.0f };
    std::array<std::atomic<float>, kScopeColumns> scopeIn {};
    std::array<std::atomic<float>, kScopeColumns> scopeOut {};
    std::atomic<double> scopeWindow { 4.0 };
    int32_t abIndex = 0;
    AbSnap ab[2];
    juce::String userPreset;
    int32_t presetIndex = 0;
    std::vector<PresetSnap> undoStack;
    std::vector<PresetSnap> redoStack;
    PresetSnap lastSnap;
    bool lastSnapValid = false;
    int32_t scopeColumn = 0;
    float scopeAccIn = 0.0f;
    float scopeAccOut = 0.0f;
    float blockPeakIn = 0.0f;
    float blockPeakOut = 0.0f;
    juce::AudioBuffer<float> dry;
    Ramp bypassGain;
    int32_t keyBlocks = 0;
    std::vector<float> mono;

    /** A random odd, positive 64-bit id from a generator of the calling thread. */
    static int64_t drawInstanceId();

private:
    /** The product name without a leading "Tarven ". */
    juce::String linkProductName() const;
    /** Writes `linkName` into our slot while we still hold it. */
    void nameOwnLinkSlot() noexcept;

    const juce::String productName;
};
} // namespace pelto
