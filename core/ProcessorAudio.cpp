// Playback preparation, the settings pass and the audio block.

#include "core/Processor.h"

#include "core/ProcessorSteps.h"
#include "core/Shown.h"
#include "core/vox/BiquadLanes.h"
#include "core/vox/FastMath.h"
#include "core/vox/Lanes.h"
#include "core/vox/Quiet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
using P = EngineParams;

/** The fixed voicing of one reverb layer; its low cut depends on "rev_front". */
struct LayerVoicing
{
    float decaySeconds, size, dampingHz, preDelayMs, lowCutHz, lowCutFrontHz, modulation;
};

constexpr LayerVoicing kLayers[4] = {
    { 0.45f, 0.35f, 9000.0f, 3.0f, 320.0f, 170.0f, 0.3f },    // short
    { 1.3f, 0.6f, 11000.0f, 14.0f, 300.0f, 150.0f, 0.4f },    // plate
    { 3.2f, 1.2f, 7500.0f, 32.0f, 300.0f, 140.0f, 0.5f },     // hall
    { 6.5f, 1.6f, 6000.0f, 55.0f, 330.0f, 150.0f, 0.85f },    // lush
};

struct BandSetting
{
    float thresholdDb, attackMs, releaseMs;
};

constexpr BandSetting kSpaceBands[pelto::vox::MultiBand::kBands] = {
    { -60.7f, 35.0f, 40.0f }, { -12.5f, 16.03f, 25.0f }, { -24.7f, 5.0f, 9.98f }, { 0.0f, 0.5f, 5.0f },
};

// Two sections at these k (twice the Q) make a fourth-order Butterworth.
constexpr double kButterworthK[2] = { 1.08, 2.62 };

/** The largest sample the effects are fed and the meters show (+60 dBFS). */
constexpr float kLoudest = 1000.0f;

/** A send that is not a finite number (a broken input block) is fed as
    silence: one NaN would otherwise stay in every reverb, echo line and
    detector for good. */
inline float safeSend (float x) noexcept
{
    // Both answers worked out and one chosen, so a block of sends runs as vectors.
    const float limited = x < -kLoudest ? -kLoudest : (x > kLoudest ? kLoudest : x);
    return x - x == 0.0f ? limited : 0.0f;   // NaN or infinite: silence
}

/** The mono input of one or two channels, summed and scaled as adding each
    channel to zeros and then scaling would: one pass, as vectors. */
[[gnu::always_inline]] inline void monoSum (float* __restrict out, const float* __restrict first,
                                            const float* __restrict second, float scale, int count) noexcept
{
    if (second != nullptr)
        for (int i = 0; i < count; ++i)
            out[i] = ((0.0f + first[i]) + second[i]) * scale;
    else
        for (int i = 0; i < count; ++i)
            out[i] = (0.0f + first[i]) * scale;
}

/** The effects' send of a chunk: the mean of the dry pair, kept finite. */
[[gnu::always_inline]] inline void sendOf (float* __restrict send, const float* __restrict left,
                                           const float* __restrict right, int count) noexcept
{
    for (int j = 0; j < count; ++j)
        send[j] = safeSend (0.5f * (left[j] + right[j]));
}

/** Meter readings of four samples, kept finite, so that an infinite input
    cannot stick the meters, which only decay from what they last showed. */
inline pelto::vox::lanes::Float4 meterLevels (pelto::vox::lanes::Float4 v) noexcept
{
    using namespace pelto::vox::lanes;
    const Float4 magnitude = bitsAs<Float4> (bitsAs<Int4> (v) & 0x7fffffff);
    return magnitude < kLoudest ? magnitude : (magnitude == magnitude ? Float4 {} + kLoudest : Float4 {});
}

/** `meterLevels` of eight samples. */
inline pelto::vox::lanes::Float8 meterLevels (const pelto::vox::lanes::Float8& v) noexcept
{
    using namespace pelto::vox::lanes;
    const Float8 magnitude = bitsAs<Float8> (bitsAs<Int8> (v) & 0x7fffffff);
    return magnitude < kLoudest ? magnitude : (magnitude == magnitude ? Float8 {} + kLoudest : Float8 {});
}

/** The output mix of both channels with both gains settled, as the ramping
    mix computes it. The blocks never overlap, and saying so lets the loop
    run as vectors. */
[[gnu::always_inline]] inline void mixSettled (float* __restrict outL, float* __restrict outR,
                                               const float* __restrict effectsL, const float* __restrict effectsR,
                                               const float* __restrict spaceL, const float* __restrict spaceR,
                                               const float* __restrict dryL, const float* __restrict dryR,
                                               float mx, float og, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        outL[j] = og * (mx * (effectsL[j] + spaceL[j]) + dryL[j]);
        outR[j] = og * (mx * (effectsR[j] + spaceR[j]) + dryR[j]);
    }
}

/** Adds one settled layer into the reverb pair, sent in proportion to the
    main level; the blocks never overlap. */
[[gnu::always_inline]] inline void addLayer (float* __restrict sumL, float* __restrict sumR, const float* __restrict layerL,
                                             const float* __restrict layerR, const float* __restrict level, float layerLevel,
                                             int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const float layerSend = std::min (level[j] / 0.31f, 1.5f);
        sumL[j] += layerL[j] * layerLevel * layerSend;
        sumR[j] += layerR[j] * layerLevel * layerSend;
    }
}

inline bool usableNumber (double v) noexcept
{
    return std::isfinite (v);
}
} // namespace

BrimletProcessor::ParamChanges::~ParamChanges()
{
    if (listened != nullptr)
        for (const char* id : EngineParams::kIds)
            listened->removeParameterListener (id, this);
}

void BrimletProcessor::ParamChanges::listenTo (juce::AudioProcessorValueTreeState& tree)
{
    // Once, while the tree is built: its listener lists are not for adding
    // to while a parameter may be changing on another thread.
    listened = &tree;
    for (const char* id : EngineParams::kIds)
        tree.addParameterListener (id, this);
}

void BrimletProcessor::prepareToPlay (double newRate, int maximumBlock)
{
    // Every parameter the engine reads is found once; without them there is nothing to prepare.
    prepared = raw.attach (*params);
    if (! prepared)
    {
        setLatencySamples (0);
        return;
    }
    targetsStale = true;

    sr = newRate;
    chunk = std::max (maximumBlock, 4096);

    prepareLink();

    dry.setSize (2, chunk);
    bypassGain.reset (sr, 0.03);

    sampleRate = sr;
    prepareVoiceCapture();

    mono.assign ((size_t) std::max (maximumBlock, 8192), 0.0f);
    autoRec->blockSec = std::clamp ((double) std::max (maximumBlock, 1) / sr, 0.0, 0.5);

    for (auto* r : { &reverb, &layer[0], &layer[1], &layer[2], &layer[3], &space })
    {
        r->prepare (sr);
        r->reset();
    }

    revDuck.prepare (sr);
    spaceDuck.prepare (sr);
    spaceDuck.thresholdDb = -30.0f;
    spaceDuck.holdSamples = 0;
    echo.prepare (sr);

    spaceSendChain.reset();
    spaceLpPair.reset();

    sat.prepare (sr, chunk, 2);
    sat.drive = 1.41253757f;   // +3 dB
    sat.blend = 0.5f;
    sat.wet = 0.5f;

    for (auto& m : mb)
    {
        m.prepare (sr);
        for (int b = 0; b < pelto::vox::MultiBand::kBands; ++b)
            m.setBand (b, kSpaceBands[b].thresholdDb, kSpaceBands[b].attackMs, kSpaceBands[b].releaseMs, 8.0f, 3.0f, 0.0f);
    }

    leveller.prepare (sr);
    eq.design (sr, pelto::vox::kSpaceEq);

    for (auto* ramp : { &revMixGain, &layerGain[0], &layerGain[1], &layerGain[2], &layerGain[3], &echo.level,
                        &spaceGain, &mixGain, &outGain })
        ramp->reset (sr, 0.05);

    work.setSize (5, chunk);
    scratch.setSize (scratchChannels, chunk);

    // Not a number compares unequal to everything: the first block runs the
    // settings pass again, so changes made before playback are never missed.
    watched.assign (EngineParams::kWatch.size(), std::numeric_limits<float>::quiet_NaN());

    updateParams();

    revMixGain.setNow (raw.on (P::revOn) ? raw[P::revMix] : 0.0f);
    mixGain.setNow (raw[P::mix]);
    outGain.setNow (pelto::vox::fastDbToGain (raw[P::sortie]));

    // The echo starts at its own time rather than gliding there from the last one.
    echo.setTime (raw[P::dlyTime], tempo.load(), sr);
    echo.delay = echo.targetDelay;

    effectsPosition = 0;
    lastLoud = 0;
    restHold = echo.left.length() + 1;
    restingNow = false;
    effectsZeroUpTo = 0;

    setLatencySamples (0);
}

void BrimletProcessor::prepareVoiceCapture()
{
    voice.sampleRate = sr;
    voice.decimation = std::max (1, (int) std::lround (sr / 11025.0));
    voice.decimationCount = 0;
    const double cutoff = std::max (sr / voice.decimation * 0.42, 10.0);
    for (int s = 0; s < 2; ++s)
    {
        voice.lowPass[s].setLowPass (sr, cutoff, kButterworthK[s]);
        voice.lowPass[s].reset();
    }
}

void BrimletProcessor::updateParams()
{
    if (! raw.attached())
        return;

    reverb.soft = raw.on (P::revSoft);
    reverb.set (raw[P::revTime], raw[P::revSize], raw[P::revHf], raw[P::revPre], raw[P::revLowcut], raw[P::revMod]);

    const bool front = raw.on (P::revFront);
    for (size_t k = 0; k < 4; ++k)
    {
        const auto& v = kLayers[k];
        layer[k].set (v.decaySeconds, v.size, v.dampingHz, v.preDelayMs, front ? v.lowCutFrontHz : v.lowCutHz, v.modulation);
    }

    echo.spread = raw[P::dlySpread];
    echo.setFilters (sr, raw[P::dlyTone], raw[P::dlyLowcut]);
    echo.width = raw[P::dlyWidth];
    echo.duck.depthDb = raw[P::dlyDuck];

    // The Space reverb's own low cut sits at 80 % of the Space high-pass, never below 180 Hz.
    space.set (raw[P::spaceTime], raw[P::spaceSize], raw[P::spaceLp], raw[P::spacePre],
               std::max (0.8f * raw[P::spaceHp], 180.0f), raw[P::spaceMod]);

    for (int s = 0; s < 2; ++s)
    {
        spaceLp[s].setLowPass (sr, raw[P::spaceLp], kButterworthK[s]);
        spaceLp[2 + s].setLowPass (sr, raw[P::spaceLp], kButterworthK[s]);
        spaceSend[s].setHighPass (sr, raw[P::spaceHp], kButterworthK[s]);
    }
    spaceSend[2].setPeak (sr, std::min (0.49 * sr, 900.0), 1.4, 1.1547819846894583);   // +2.5 dB
    const pelto::vox::Biquad* const send[1] = { spaceSend };
    spaceSendChain.tune (send);
    const pelto::vox::Biquad* const lowPasses[2] = { &spaceLp[0], &spaceLp[2] };
    spaceLpPair.tune (lowPasses);

    spaceDuck.depthDb = 24.0f * raw[P::spaceDuck];
}

void BrimletProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    if (buffer.getNumChannels() < 2 || n < 1 || ! prepared)
        return;

    // The main bus decides: with a mono main input and a sidechain, channel 1
    // holds the sidechain's left, not a second voice channel.
    const int mainInputs = getMainBusNumInputChannels();
    if (mainInputs == 1 && ! buffer.hasBeenCleared())
        buffer.copyFrom (1, 0, buffer, 0, 0, n);

    // One question to the host for the block's position, for the recorder and the engine.
    auto* const head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo> {};
    autoRec->beginBlock (position);
    autoRec->playBack();

    readHostFacts (n, position);

    // The mono input holds a block of the prepared size (8,192 samples at
    // least). A host that sends more than it promised gets its block taken
    // in pieces of that size: growing it here would allocate.
    const int piece = (int) mono.size();
    // The main bus's own channels only: a sidechain is a key, not the voice,
    // and must not reach the link bus nor the voice capture.
    const int channels = juce::jlimit (1, buffer.getNumChannels(), mainInputs);
    const float scale = 1.0f / (float) channels;
    for (int start = 0; start < n; start += piece)
    {
        const int count = std::min (n - start, piece);
        if (channels <= 2)
        {
            monoSum (mono.data(), buffer.getReadPointer (0, start), channels > 1 ? buffer.getReadPointer (1, start) : nullptr,
                     scale, count);
        }
        else
        {
            std::fill (mono.begin(), mono.begin() + count, 0.0f);
            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::add (mono.data(), buffer.getReadPointer (ch, start), count);
            juce::FloatVectorOperations::multiply (mono.data(), scale, count);
        }

        publishLink (mono.data(), count, start);
        feedVoiceCapture (count);
    }
    readKeySource (n);

    // Only a change of a parameter or of the tempo can move a setting or a
    // target; the count is read before the values, so a change landing
    // meanwhile is taken again next block.
    const uint32_t changes = paramChanges.count.load (std::memory_order_acquire);
    const double tempoNow = tempo.load();
    if (targetsStale || changes != changesSeen || tempoNow != tempoSeen)
    {
        targetsStale = false;
        changesSeen = changes;
        tempoSeen = tempoNow;
        if (watchedChanged())
            updateParams();
        setBlockTargets();
    }

    for (int start = 0; start < n; start += chunk)
        processChunk (buffer, start, std::min (n - start, (int) chunk));
}

void BrimletProcessor::readHostFacts (int numSamples, const juce::Optional<juce::AudioPlayHead::PositionInfo>& info) noexcept
{
    bool positionTaken = false;

    if (info.hasValue())
    {
        // A tempo that is missing, not a finite number or outside 20..400 bpm keeps the last one.
        if (const auto bpm = info->getBpm(); bpm.hasValue() && usableNumber (*bpm) && *bpm > 20.0 && *bpm < 400.0)
            pelto::show (tempo, *bpm);

        if (const auto signature = info->getTimeSignature();
            signature.hasValue() && signature->numerator >= 1 && signature->denominator >= 1)
            barBeats = signature->numerator * 4.0 / signature->denominator;

        isPlaying = info->getIsPlaying();

        if (const auto samples = info->getTimeInSamples(); samples.hasValue())
            samplePos = *samples;

        if (const auto ppq = info->getPpqPosition(); ppq.hasValue() && usableNumber (*ppq) && isPlaying)
        {
            blockPpq = *ppq;
            positionTaken = true;
            // The bar's start moves once a bar: its phase is worked out again only then.
            if (const auto barStart = info->getPpqPositionOfLastBarStart();
                barStart.hasValue() && usableNumber (*barStart) && (*barStart != phaseOfBarStart || barBeats != phaseOfBarBeats))
            {
                phaseOfBarStart = *barStart;
                phaseOfBarBeats = barBeats;
                barPhase = std::fmod (*barStart, barBeats);
            }
        }
    }

    // Stopped or silent about it, the host's position keeps running at the tempo.
    if (! positionTaken)
        blockPpq = nextPpq;
    nextPpq = blockPpq + numSamples * tempo.load() / 60.0 / sampleRate;

    pelto::show (shownTempo, tempo.load());
    pelto::show (shownPpq, blockPpq);
    pelto::show (shownPlaying, isPlaying);
    pelto::show (shownBarBeats, barBeats);
    pelto::show (shownBarPhase, barPhase);
}

void BrimletProcessor::feedVoiceCapture (int numSamples) noexcept
{
    if (! voice.on.load())
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float filtered = voice.lowPass[1].process (voice.lowPass[0].process (safeSend (mono[(size_t) i])));
        if (++voice.decimationCount < voice.decimation)
            continue;

        voice.decimationCount = 0;
        const auto write = voice.fifo.write (1);   // dropped while the FIFO is full
        if (write.blockSize1 > 0)
            voice.storage[(size_t) write.startIndex1] = filtered;
    }
}

bool BrimletProcessor::watchedChanged() noexcept
{
    // Sized by the preparation, which every processed block follows.
    bool changed = false;
    for (size_t i = 0; i < EngineParams::kWatch.size(); ++i)
    {
        const float now = raw[EngineParams::kWatch[i]];
        if (now != watched[i])   // also true when either is not a number
        {
            watched[i] = now;
            changed = true;
        }
    }
    return changed;
}

void BrimletProcessor::setBlockTargets() noexcept
{
    revOnNow = raw.on (P::revOn);
    echoOnNow = raw.on (P::dlyOn);
    spaceOnNow = raw.on (P::spaceOn);
    bypassOnNow = raw.on (P::bypass);

    revMixGain.setTarget (revOnNow ? raw[P::revMix] : 0.0f);
    const P::Id layerIds[4] = { P::revL1, P::revL2, P::revL3, P::revL4 };
    for (size_t k = 0; k < 4; ++k)
        layerGain[k].setTarget (revOnNow ? raw[layerIds[k]] : 0.0f);

    // Clarity deepens the reverb's ducking and holds it a quarter of a second after each peak.
    clearNow = raw[P::revClear];
    frontNow = raw.on (P::revFront);
    revDuck.depthDb = raw[P::revDuck] + 6.0f * clearNow;
    revDuck.holdSamples = (int32_t) (0.25 * clearNow * sr);
    revDuck.thresholdDb = -38.0f;

    const float feedback = raw[P::dlyFb];
    echo.setTime (raw[P::dlyTime], tempo.load(), sr);
    echo.feedback = feedback;
    echo.level.setTarget (echoOnNow ? raw[P::dlyMix] * pelto::vox::EchoDelay::levelForFeedback (feedback) * kEchoMatch : 0.0f);

    setSpaceLevelTarget();

    mixGain.setTarget (raw[P::mix]);
    outGain.setTarget (pelto::vox::fastDbToGain (raw[P::sortie]));
    spaceWidthNow = raw[P::spaceWidth] * 0.01f;
}

PELTO_TUNED_FOR_AVX2 void BrimletProcessor::processChunk (juce::AudioBuffer<float>& buffer, int start, int count) noexcept
{
    // The buffer's copy without its checks: the dry pair is only ever read
    // through its pointers.
    buffer.setNotClear();
    for (int ch = 0; ch < 2; ++ch)
        std::memcpy (dry.getWritePointer (ch), buffer.getReadPointer (ch, start), (size_t) count * sizeof (float));

    sendOf (work.getWritePointer (4), dry.getReadPointer (0), dry.getReadPointer (1), count);

    runEffects (count);
    mixAndBypass (buffer, start, count);
    measureChunk (buffer, start, count);
    reportSound (blockPeakOut);
}

PELTO_TUNED_FOR_AVX2 int BrimletProcessor::runReverbs (int offset, int count) noexcept
{
    const float* const send = work.getReadPointer (4) + offset;
    float* const sumL = work.getWritePointer (0) + offset;
    float* const sumR = work.getWritePointer (1) + offset;
    float* const mainL = scratch.getWritePointer (mainLeft);
    float* const mainR = scratch.getWritePointer (mainRight);
    float* const level = scratch.getWritePointer (mainLevel);
    float* const gains = scratch.getWritePointer (duckGains);

    // The main reverb and each layer run while their levels are audible, a
    // whole chunk at a time; after a fade out each stands still. Those that
    // run the whole chunk, the usual case, run together, and the Space
    // reverb with them (its chain goes on in runSpace).
    const int mainRuns = revMixGain.audibleCount (count);
    int layerRuns[4];
    pelto::vox::FdnReverb* together[6];
    const float* togetherInput[6];
    float* togetherLeft[6];
    float* togetherRight[6];
    int n = 0;
    const auto run = [&] (pelto::vox::FdnReverb& unit, const float* input, int samples, float* toLeft, float* toRight) {
        if (samples == count)
        {
            together[n] = &unit;
            togetherInput[n] = input;
            togetherLeft[n] = toLeft;
            togetherRight[n] = toRight;
            ++n;
        }
        else
        {
            unit.processBlock (input, toLeft, toRight, samples);
        }
    };
    run (reverb, send, mainRuns, mainL, mainR);
    for (size_t k = 0; k < 4; ++k)
    {
        layerRuns[k] = layerGain[k].audibleCount (count);
        if (layerRuns[k] > 0)
            run (layer[k], send, layerRuns[k], scratch.getWritePointer (layerLeft + 2 * (int) k),
                 scratch.getWritePointer (layerLeft + 2 * (int) k + 1));
    }
    if (! spaceStandsStill())
    {
        // The Space reverb's send band-limited: the two high-pass sections, then the peak.
        float* const filtered = scratch.getWritePointer (spaceFiltered);
        const float* const from[1] = { send };
        float* const to[1] = { filtered };
        spaceSendChain.run (from, to, count);
        run (space, filtered, count, work.getWritePointer (2) + offset, work.getWritePointer (3) + offset);
    }
    pelto::vox::FdnReverb::processTogether (together, n, togetherInput, togetherLeft, togetherRight, count);

    std::fill (mainL + mainRuns, mainL + count, 0.0f);
    std::fill (mainR + mainRuns, mainR + count, 0.0f);
    revMixGain.fill (level, count);
    int lastLoudTail = std::max (pelto::vox::lastAbove (mainL, mainRuns), pelto::vox::lastAbove (mainR, mainRuns));

    // The layers, sent in proportion to the main level.
    std::fill (sumL, sumL + count, 0.0f);
    std::fill (sumR, sumR + count, 0.0f);
    for (size_t k = 0; k < 4; ++k)
    {
        auto& gain = layerGain[k];
        const int runs = layerRuns[k];
        if (runs <= 0)
        {
            gain.skip (count);   // a layer standing still adds nothing
            continue;
        }
        const float* const layerL = scratch.getReadPointer (layerLeft + 2 * (int) k);
        const float* const layerR = scratch.getReadPointer (layerLeft + 2 * (int) k + 1);
        lastLoudTail = std::max ({ lastLoudTail, pelto::vox::lastAbove (layerL, runs), pelto::vox::lastAbove (layerR, runs) });
        // Settled, the level is one number for the chunk and the loop runs as vectors.
        if (gain.ramping())
        {
            for (int j = 0; j < runs; ++j)
            {
                const float layerLevel = gain.next();
                const float layerSend = std::min (level[j] / 0.31f, 1.5f);
                sumL[j] += layerL[j] * layerLevel * layerSend;
                sumR[j] += layerR[j] * layerLevel * layerSend;
            }
        }
        else
        {
            addLayer (sumL, sumR, layerL, layerR, level, gain.target, runs);
        }
        gain.skip (count - runs);
    }

    // One ducker for the main reverb and the layers; with "up front" the
    // layers duck less and sit 30 % louder.
    if (revDuck.depthDb > 0.01f)
    {
        processor_steps::magnitudes (gains, send, count);
        revDuck.process (gains, gains, count);
    }
    else
    {
        std::fill (gains, gains + count, 1.0f);
    }

    // Eight samples at a time in explicit lanes, then one by one: the buffers
    // are apart, which a plain loop would check on every call.
    const auto combine = [&] (auto layerDuck) {
        using namespace pelto::vox::lanes;
        const auto mixOne = [layerDuck] (auto g, auto levelNow, auto& sumLeft, auto& sumRight, auto reverbLeft, auto reverbRight) {
            const auto h = layerDuck (g);
            const auto mainShare = g * levelNow * 3.5f;
            sumLeft = h * 1.6f * sumLeft + mainShare * reverbLeft;
            sumRight = h * 1.6f * sumRight + mainShare * reverbRight;
        };
        int j = 0;
        for (; j + 8 <= count; j += 8)
        {
            Float8 g, levelNow, sumLeft, sumRight, reverbLeft, reverbRight;
            load (g, gains + j);
            load (levelNow, level + j);
            load (sumLeft, sumL + j);
            load (sumRight, sumR + j);
            load (reverbLeft, mainL + j);
            load (reverbRight, mainR + j);
            mixOne (g, levelNow, sumLeft, sumRight, reverbLeft, reverbRight);
            store (sumL + j, sumLeft);
            store (sumR + j, sumRight);
        }
        for (; j < count; ++j)
            mixOne (gains[j], level[j], sumL[j], sumR[j], mainL[j], mainR[j]);
    };
    if (frontNow)
        combine ([clear = clearNow] (auto g) { return ((g - 1.0f) * 0.6f * clear + 1.0f) * 1.3f; });
    else
        combine ([] (auto g) { return g; });
    return lastLoudTail;
}

PELTO_TUNED_FOR_AVX2 void BrimletProcessor::mixAndBypass (juce::AudioBuffer<float>& buffer, int start, int count) noexcept
{
    float* const outL = buffer.getWritePointer (0, start);
    float* const outR = buffer.getWritePointer (1, start);
    const float* const dryL = dry.getReadPointer (0);
    const float* const dryR = dry.getReadPointer (1);
    const float* const effectsL = work.getReadPointer (0);
    const float* const effectsR = work.getReadPointer (1);
    const float* const spaceL = work.getReadPointer (2);
    const float* const spaceR = work.getReadPointer (3);

    // The dry voice at unity plus the effects, times the output gain; with
    // both gains settled, one pair of numbers for the chunk.
    const auto mix = [&] (auto gainsAt) {
        for (int j = 0; j < count; ++j)
        {
            const auto [mx, og] = gainsAt();
            outL[j] = og * (mx * (effectsL[j] + spaceL[j]) + dryL[j]);
            outR[j] = og * (mx * (effectsR[j] + spaceR[j]) + dryR[j]);
        }
    };
    if (mixGain.ramping() || outGain.ramping())
        mix ([this] { const float mx = mixGain.next(); return std::pair { mx, outGain.next() }; });
    else
    {
        mixSettled (outL, outR, effectsL, effectsR, spaceL, spaceR, dryL, dryR, mixGain.target, outGain.target, count);
    }

    bypassGain.setTarget (bypassOnNow ? 1.0f : 0.0f);
    if (! bypassGain.ramping() && bypassGain.current < 1.0e-4f)
        return;

    // The effects keep running underneath, so a bypassed plug-in comes back
    // with live tails. Fully bypassed, the output is the input copy itself:
    // 1 x dry + 0 x processed would be NaN for a processed signal that is not.
    for (int j = 0; j < count; ++j)
    {
        const float b = bypassGain.next();
        if (b == 1.0f)
        {
            outL[j] = dryL[j];
            outR[j] = dryR[j];
        }
        else
        {
            outL[j] = b * dryL[j] + (1.0f - b) * outL[j];
            outR[j] = b * dryR[j] + (1.0f - b) * outR[j];
        }
    }
}

PELTO_TUNED_FOR_AVX2 void BrimletProcessor::measureChunk (const juce::AudioBuffer<float>& buffer, int start, int count) noexcept
{
    const double window = std::max (scopeWindowPpq(), 0.25);
    pelto::show (scopeWindow, window);

    pelto::show (inPeak, std::max (0.9f * inPeak.load(), blockPeakIn));
    pelto::show (outPeak, std::max (0.9f * outPeak.load(), blockPeakOut));
    blockPeakIn = blockPeakOut = 0.0f;

    const float* const dryL = dry.getReadPointer (0);
    const float* const dryR = dry.getReadPointer (1);
    const float* const outL = buffer.getReadPointer (0, start);
    const float* const outR = buffer.getReadPointer (1, start);

    // Columns of the song position across the scope window, a bar by default.
    const double beatsPerSample = tempo.load() / 60.0 / sampleRate;
    const auto columnAt = [&] (int j) {
        const double q = blockPpq + (start + j) * beatsPerSample;
        const double u = (q - barPhase) / window;
        if (! (std::abs (u) < 1.0e15))
            return 0;
        auto whole = (double) (int64_t) u;
        whole -= whole > u ? 1.0 : 0.0;
        return std::clamp ((int) ((u - whole) * kScopeColumns), 0, kScopeColumns - 1);
    };

    // The column moves on a few times a chunk at most: found by halving where
    // the chunk spans less than half the window (so it cannot come back to a
    // column it left), and the levels between two moves gathered four
    // samples at a time.
    const bool halving = count * beatsPerSample < 0.5 * window;
    const float* const measured[] = { dryL, dryR, outL, outR };
    const bool zeros = pelto::vox::silentAll (measured, count);
    for (int j = 0; j < count;)
    {
        const int column = columnAt (j);
        int end = j + 1;
        if (halving && columnAt (count - 1) == column)
            end = count;
        else if (halving)
        {
            int low = j, high = count - 1;   // column at low is `column`, at high it is not
            while (high - low > 1)
            {
                const int mid = low + (high - low) / 2;
                (columnAt (mid) == column ? low : high) = mid;
            }
            end = high;
        }

        if (column != scopeColumn)
        {
            pelto::show (scopeIn[(size_t) scopeColumn], scopeAccIn);
            pelto::show (scopeOut[(size_t) scopeColumn], scopeAccOut);
            scopeAccIn = scopeAccOut = 0.0f;
            scopeColumn = column;
        }

        // Exact silence in and out, the usual case at rest, adds nothing to
        // any level.
        if (zeros)
        {
            j = end;
            continue;
        }

        using namespace pelto::vox::lanes;
        // Eight samples at a time, then four: every level is at or above
        // zero and none is a NaN, so the largest comes out the same whatever
        // the lanes.
        const auto larger = [] (auto a, auto b) { return a > b ? a : b; };
        Float8 wideSumIn {}, wideSumOut {}, widePeakIn {}, widePeakOut {};
        int i = j;
        for (; i + 8 <= end; i += 8)
        {
            Float8 inL, inR, oL, oR;
            load (inL, dryL + i);
            load (inR, dryR + i);
            load (oL, outL + i);
            load (oR, outR + i);
            inL = meterLevels (inL);
            inR = meterLevels (inR);
            oL = meterLevels (oL);
            oR = meterLevels (oR);
            wideSumIn = larger (wideSumIn, inL + inR);
            wideSumOut = larger (wideSumOut, oL + oR);
            widePeakIn = larger (widePeakIn, larger (inL, inR));
            widePeakOut = larger (widePeakOut, larger (oL, oR));
        }
        Float4 sumIn = larger (lowHalf (wideSumIn), highHalf (wideSumIn));
        Float4 sumOut = larger (lowHalf (wideSumOut), highHalf (wideSumOut));
        Float4 peakIn = larger (lowHalf (widePeakIn), highHalf (widePeakIn));
        Float4 peakOut = larger (lowHalf (widePeakOut), highHalf (widePeakOut));
        const auto level = [] (Float4 v) { return meterLevels (v); };
        for (; i < end; i += 4)
        {
            const int n = std::min (4, end - i);
            const Float4 inL = level (loadFirst (dryL + i, n)), inR = level (loadFirst (dryR + i, n));
            const Float4 oL = level (loadFirst (outL + i, n)), oR = level (loadFirst (outR + i, n));
            sumIn = larger (sumIn, inL + inR);
            sumOut = larger (sumOut, oL + oR);
            peakIn = larger (peakIn, larger (inL, inR));
            peakOut = larger (peakOut, larger (oL, oR));
        }
        const auto largestOf = [larger] (Float4 v) {
            v = larger (v, PELTO_SHUFFLE (v, v, 2, 3, 0, 1));
            return larger (v, PELTO_SHUFFLE (v, v, 1, 0, 3, 2))[0];
        };
        scopeAccIn = std::max (scopeAccIn, largestOf (sumIn));
        scopeAccOut = std::max (scopeAccOut, largestOf (sumOut));
        blockPeakIn = std::max (blockPeakIn, largestOf (peakIn));
        blockPeakOut = std::max (blockPeakOut, largestOf (peakOut));
        j = end;
    }
}
