#pragma once

#include "core/DiagLog.h"
#include "core/Preset.h"
#include "core/Ramp.h"
#include "core/VoiceScanner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <limits>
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

    // Presets. Message thread only; parameters change inside change gestures
    // with host notification, as a knob move would.

    /** What an import of a preset file came to. */
    struct PresetImport
    {
        enum class Outcome
        {
            imported,    // copied into the user folder under `name` and loaded
            notPreset,   // missing, not a JSON object, or names no parameter of ours
            otherPlugin, // made for the plug-in named `plugin`
            writeFailed  // the copy could not be written
        };

        Outcome outcome = Outcome::notPreset;
        juce::String name;
        juce::String plugin;
    };

    static constexpr size_t kMaxPresetSteps = 30;

    /** The factory preset at `index`, or nullptr when the index names none
        (a restored state may hold any number). */
    const Preset* factoryPreset (int index) const;

    /** Sets every non-kept parameter to the preset's value or its default;
        an index naming no preset does nothing. */
    void applyPreset (int index);

    /** Applies the parameters the user preset file names; a missing or broken
        file does nothing. */
    void loadUserPreset (const juce::String& name, const juce::String& sub);

    /** The folder of this product's user presets; not created here. */
    juce::File userPresetDir (const juce::String& sub) const;

    /** The user presets' names in natural order ("a2" before "a10", case ignored). */
    juce::StringArray userPresets (const juce::String& sub) const;

    /** Factory preset indices in display order: by group, then the ungrouped. */
    juce::Array<int> presetOrder() const;

    /** The parameters presets leave alone: the voice pitch, bypass and the duck pair. */
    static bool presetKeepsParam (const juce::String& id);

    /** getName() without a leading "Tarven ". */
    juce::String shortProductName() const;

    /** A product name without a leading "Tarven " (in any case). */
    static juce::String shortName (const juce::String& productName);

    /** Writes the current setting as user preset `name` (trimmed, made a legal
        file name) and makes it the current user preset; `only`, when not empty,
        limits the file to those IDs. False, changing nothing, when the name is
        empty or the file could not be written. */
    bool saveUserPreset (const juce::String& name, const juce::String& sub, const juce::StringArray& only);

    /** Writes the current setting, led by "_plugin", to exportTarget (file). */
    bool exportPreset (const juce::File& file) const;

    /** `chosen` with the extension ".json" (replaced or added). */
    static juce::File exportTarget (const juce::File& chosen);

    /** The file name proposed for an export: product, " - ", the current
        preset's name (user, else factory, else "Preset") and ".json". */
    juce::String exportFileName (bool french) const;

    /** Checks a preset file, copies it into the user folder under a name of its
        own (numbered " (2)", " (3)"... rather than replace a preset) and loads
        it as one undoable preset change. A refused file changes nothing. */
    PresetImport importPreset (const juce::File& file);

    /** The current setting, for A/B and preset-change undo. */
    AbSnap abTake() const;

    /** Brackets a preset change the user makes, so that it can be undone. */
    void presetChangeBegin();
    void presetChangeEnd();

    void presetUndo();
    void presetRedo();

    /** Makes slot 0 (A) or 1 (B) current, keeping the setting in the slot left
        and restoring the one entered; any other slot is ignored. */
    void abSelect (int slot);

    /** Copies a name into `diagName`, cut on a character boundary, always NUL-terminated. */
    void setDiagName (const char* name) noexcept;

    // The link bus and the diagnostic log, as the audio engine calls them.
    /** Preparation: claims a link slot when none is held, names it, and looks
        the key source ("key_source") up. */
    void prepareLink();
    /** Audio thread: publishes the block's mono input on the bus, or a piece
        of it starting `startInBlock` samples into the block; gives the slot
        up when another instance has taken it over. */
    void publishLink (const float* samples, int numSamples, int startInBlock = 0) noexcept;
    /** Audio thread: retries the key-source lookup every 64th block and reads
        its envelope one bar behind into `keyLevel` and `keyStatus`. */
    void readKeySource (int numSamples) noexcept;
    /** One bar in samples at the current tempo; 0 while the tempo, bar or rate
        is not a positive finite number. */
    int64_t keyLagSamples() const noexcept;
    /** Audio thread, per chunk: reports a change between sound and silence
        of the output to the diagnostic log while it is on. */
    void reportSound (float outputPeak) noexcept
    {
        if (diagLog.isEnabled())
            diagLog.noteOutput (soundState, silenceStart, outputPeak, instanceId, diagName);
    }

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
    juce::SpinLock keyLock;   // guards keySource, the key lookup and linkName; the audio thread only tries it
    tarven::diag::Log& diagLog;   // the process's, made with the first instance
    int32_t soundState = -1;
    double silenceStart = 0.0;
    char diagName[kDiagNameSize] = "Tarven";
    double sampleRate = 44100.0;
    std::atomic<double> tempo { 120.0 };
    double blockPpq = 0.0;
    double barPhase = 0.0;
    double phaseOfBarStart = std::numeric_limits<double>::quiet_NaN(), phaseOfBarBeats = 0.0;   // what barPhase was worked out from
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
    /** Writes `linkName` into our slot while we still hold it. */
    void nameOwnLinkSlot() noexcept;

    PresetSnap presetSnapTake() const;
    void setPresetIndex (int index);
    void stepPresetHistory (std::vector<PresetSnap>& from, std::vector<PresetSnap>& to);
    void restoreSetting (const AbSnap& snap, bool restoresKept);
    juce::var presetObject (bool exported, const juce::StringArray& only) const;
    std::vector<juce::RangedAudioParameter*> rangedParameters() const;
    static void setWithGesture (juce::RangedAudioParameter& param, float normalised);

    const juce::String productName;
};
} // namespace pelto
