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

    // Host state: the parameter tree alone; a product adds its own parts.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The tree step of a restore: false, changing nothing, when the block
        is not a parameter tree of ours. */
    bool restoreTree (const void* data, int sizeInBytes);

    /** `tree` in JUCE's binary XML form; `dest` is left untouched when the tree is not valid. */
    static void writeTree (const juce::ValueTree& tree, juce::MemoryBlock& dest);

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

    /** Copies a product name into `diagName`, always NUL-terminated. */
    void setDiagName (const char* name) noexcept;

    // Fields the window, the preset model and the audio path share.
    bool splashDone = false;
    int32_t linkSlot = -1;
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
    const juce::String productName;
};
} // namespace pelto
