#pragma once

#include "core/vox/Biquad.h"
#include "core/vox/BiquadLanes.h"

#include <cstdint>
#include <vector>

namespace pelto::vox
{
/** Mono-in, stereo-out reverberator: an input filter chain, a pre-delay, four
    series all-pass diffusers and eight slowly modulated delay lines closed by
    a Householder feedback matrix.

    `prepare` is the only call that allocates; `set` computes every derived
    value, so `process` runs on plain arithmetic. */
class FdnReverb
{
public:
    static constexpr int kLines = 8;
    static constexpr int kDiffusers = 4;

    /** Sizes and zeroes every buffer for the rate, starts the modulators and
        applies the default setting (1.8 s, size 1, 9 kHz, no pre-delay,
        150 Hz, modulation 0.5). */
    void prepare (double sampleRate);

    /** Clears everything audible (lines, diffusers, pre-delay, loop filters and
        the input filters); the setting and the modulator phases stay. */
    void reset() noexcept;

    /** Seconds to fall 60 dB (at least 0.1), line-length scale, loop high cut
        (Hz), pre-delay (ms), input high-pass (Hz) and modulation depth 0..1
        (+-0.6 ms at 1). Reads `soft`. */
    void set (float decaySeconds, float sizeScale, float dampingHz, float preDelayMs, float lowCutHz, float depth) noexcept;

    /** One input sample in, one output pair out. Silent until `prepare`. */
    void process (float x, float& left, float& right) noexcept;

    /** A block of input samples in, a block of output pairs out: the same as
        `process` on each sample in turn. */
    void processBlock (const float* input, float* left, float* right, int count) noexcept;

    /** `processBlock` of each reverb over its own input into its own pair,
        with the same result on each, up to kMostTogether at once: each
        reverb's input filters wait on their own last step, so their steps
        for several reverbs interleave. */
    static constexpr int kMostTogether = 4;
    static void processTogether (FdnReverb* const* reverbs, int n, const float* const* inputs, float* const* lefts,
                                 float* const* rights, int count) noexcept;

    /** Stands still for `count` samples while nothing audible is left in it:
        the lines, filters and diffusers keep what they hold, and only the
        modulators move on, exactly as `count` calls of `process` move them,
        so the reverb resumes in step with one that ran all along. */
    void idle (int count) noexcept;

    /** `idle` on up to kMostIdleTogether reverbs for the same stretch, with
        the same result on each. Each reverb's phases wait on their own last
        step, so one reverb alone leaves the processor waiting; several
        interleaved fill those waits. */
    static constexpr int kMostIdleTogether = 4;
    static void idleTogether (FdnReverb* const* reverbs, int n, int count) noexcept;

    /** `idleTogether`, calling `alongside()` once a sample in the same loop:
        for a caller's own recursion that waits on its last step too, whose
        waits the modulators' steps then fill. Defined in FdnReverbIdle.h, to
        be called from code tuned as the reverb's own is, so that the
        modulators round as they do in `process`. */
    template <typename Step>
    static void idleTogether (FdnReverb* const* reverbs, int n, int count, Step& alongside) noexcept;

    /** Soft voicing: a high shelf in place of the steep high-pass, a lighter low
        cut in the loop and a narrower stereo image. Set it before `set`, which
        picks the loop's low cut and the input filters that run from it. */
    bool soft = false;

    int lineBufferLength() const noexcept { return lineLength; }
    int diffuserBufferLength() const noexcept { return diffuserLength; }
    int preDelayBufferLength() const noexcept { return preDelayLength; }

private:
    void advanceModulators() noexcept;
    template <size_t N, typename Step>
    static void idleGroup (FdnReverb* const* reverbs, int count, Step& alongside) noexcept;
    void planReads() noexcept;
    /** Where the sample after the write index `writeLessTwo` + 2 (in every
        lane) reads each line at modulator phase `s`. */
    void planAt (const lanes::Float8& s, const lanes::Int8& writeLessTwo, int32_t mask, lanes::Int8& starts, lanes::Float8& t) const noexcept;

    // A block runs in pieces: the front end (input filters, pre-delay and
    // diffusers) over the whole piece, then the lines over it.
    static constexpr int kPiece = 128;
    template <int N>
    static void processGroup (FdnReverb* const* reverbs, const float* const* inputs, float* const* lefts, float* const* rights,
                              int count) noexcept;
    void planReadsIfNeeded() noexcept;
    /** Where the next `count` filtered input samples go in the pre-delay. */
    float* preDelayInput (int count) noexcept;
    /** The diffusers and the lines over a piece whose input the filters
        have put in the pre-delay at `filtered`. */
    void runFiltered (const float* filtered, float* left, float* right, int count) noexcept;
    void runDiffusers (const float* signal, float* diffused, int count) noexcept;
    void runLines (const float* diffused, float* left, float* right, int count) noexcept;

    // The eight lines share one allocation, a row each, and one write index
    // (they always advance together). New values gather in a small staging
    // block, a sample per row of eight, and go into the lines sixteen samples
    // at a time; reads never reach that far forward. Each line ends in guard
    // samples mirroring its first sixteen, so the four interpolation points
    // are always one contiguous read. Per-line state is kept as rows of eight
    // so the line updates run as two four-lane vector steps.
    static constexpr int kStage = 16;
    static constexpr int kGuard = kStage;
    void flushStaged (int32_t write) noexcept;
    // The lines are too long to stay in the nearer caches (a write lands on
    // memory last read a line's length less its delay before), and 16
    // streams a reverb are more than the hardware prefetchers follow: each
    // flush asks for the memory the next writes and reads reach, so they find
    // it in the first level. The reads move about a sample a sample, the
    // writes exactly one.
    static constexpr int kWriteAhead = 4 * kStage;
    static constexpr int kReadAhead = 2 * kStage;
    void prefetchAhead (int32_t flushedStart, const uint32_t* nextStarts) const noexcept;
    std::vector<float> lineStore;
    int32_t lineLength = 0;    // power of two
    int32_t lineMask = 0;
    int32_t lineWrite = 0;
    alignas (32) int32_t lineRows[kLines] {};   // where each row starts
    alignas (32) float staged[kStage][kLines] {};
    alignas (32) float baseMs[kLines] {};
    alignas (32) float gains[kLines] {};
    alignas (32) float dampStates[kLines] {};
    alignas (32) float lowStates[kLines] {};
    alignas (32) float lineLengths[kLines] {};
    float lowCoefficient = 0.95f;
    float lowAmount = 0.3f;

    // Quadrature oscillators, renormalised every 4,096 samples so rounding
    // cannot make them grow or shrink. They hold the phase of the next call.
    alignas (32) float modCos[kLines] { 1, 1, 1, 1, 1, 1, 1, 1 };
    alignas (32) float modSin[kLines] {};
    alignas (32) float modCosStep[kLines] { 1, 1, 1, 1, 1, 1, 1, 1 };
    alignas (32) float modSinStep[kLines] {};
    int32_t modCounter = 0;

    // Where the next call reads each line and how far between the points:
    // worked out ahead, so a call starts straight with its reads.
    alignas (32) int32_t readStart[kLines] {};
    alignas (32) float readFraction[kLines] {};
    bool readsPlanned = true;   // false after standing still

    // The diffusers likewise share one allocation, a row each, and one write
    // index; a row holds twice the buffer length and a piece, so it slides
    // its history back now and then instead of wrapping.
    std::vector<float> diffuserStore;
    int32_t diffuserLength = 0;   // power of two, at least every delay
    int32_t diffuserRow = 0;
    int32_t diffuserWrite = 0;
    int32_t shortestDiffuser = 1, longestDiffuser = 1;
    float diffuserMs[kDiffusers] {};
    int32_t diffuserLengths[kDiffusers] {};   // delays in samples
    int32_t preDelaySamples = 1;
    // The pre-delay is one row too, the filtered input written straight into
    // it and read a delay behind, sliding back like the diffusers' rows: no
    // copy in or out. It holds preDelayLength samples of history (a power of
    // two) at any time, twice that and a piece in all.
    std::vector<float> preDelayStore;
    int32_t preDelayLength = 0;
    int32_t preDelayWrite = 0;
    // The input filters, the plain chain's three first in the order they run.
    // The three that run are held in lanes (`inputChain`, the soft ones when
    // `chainIsSoft`), with their states; the sections keep the designs and
    // the states of the others.
    enum : int { kInputHighPass, kSteepHighPass, kLowPass, kShelf };
    static const int* chainSections (bool isSoft) noexcept
    {
        static constexpr int plain[3] = { kInputHighPass, kSteepHighPass, kLowPass };
        static constexpr int softer[3] = { kInputHighPass, kLowPass, kShelf };
        return isSoft ? softer : plain;
    }
    void holdInputChain() noexcept;
    void releaseInputChain() noexcept;
    /** The sections the chain runs (`chainIsSoft` picks them), in order. */
    void gatherInputChain (Biquad (&chain)[3]) const noexcept;
    Biquad inputFilters[4];
    Biquad::Held<1, 3> inputChain;
    bool chainIsSoft = false;

    double sampleRate = 44100.0;
    float decay = 1.8f;
    float preDelay = 0.0f;
    float size = 1.0f;
    float dampingCoefficient = 0.3f;
    float modulation = 0.0f;

    // Derived in set: the modulation depth in samples and the one-pole
    // filters of the loop rearranged as gains on the new value and the state.
    float modDepthSamples = 0.0f;
    float dampInput = 0.7f;      // 1 - damping coefficient
    float outFromDamp = 0.985f;  // o = outFromDamp x damp - outFromLow x previous low state
    float outFromLow = 0.285f;
    float lowInput = 0.05f;      // 1 - low coefficient
    // The lines' scalars spread over rows of eight by `set`, so that a call
    // reads them where they lie rather than spreading each one and setting
    // it aside on the stack first.
    enum : int
    {
        kDampInRow, kDampKeepRow, kFromDampRow, kFromLowRow, kLowInRow, kLowKeepRow, kDepthRow, kShortestRow, kLongestRow, kSpreadRows
    };
    alignas (32) float spread[kSpreadRows][kLines] {};
    bool prepared = false;
};
} // namespace pelto::vox
