#include "core/vox/FdnReverb.h"

#include "core/vox/BiquadLanes.h"
#include "core/vox/FdnReverbIdle.h"
#include "core/vox/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pelto::vox
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Line lengths in ms before scaling: mutually prime-ish spacing keeps the modes dense.
constexpr float kBaseMs[FdnReverb::kLines] = { 29.7f, 37.1f, 41.1f, 43.7f, 53.3f, 59.9f, 67.7f, 73.1f };
constexpr float kDiffuserMs[FdnReverb::kDiffusers] = { 4.7f, 3.6f, 12.7f, 9.3f };
constexpr float kDiffusion = 0.62f;
const double kShelfGain = std::pow (10.0, -1.5 / 40.0);   // -1.5 dB

using namespace lanes;
using modulators::kRenormalisePeriod;
using modulators::renormalise;
using modulators::rotate;

// Output taps: left = 0.45 (o0 - o2 + o4 + 0.7 o6 - 0.5 o7), right = 0.45 (o1
// + o3 - o5 + 0.7 o7 - 0.5 o6); the soft voicing narrows them to
// 0.9578 (l - 0.3 r) and 0.9578 (r - 0.3 l).
constexpr float kPlainLeft[8] = { 0.45f, 0.0f, -0.45f, 0.0f, 0.45f, 0.0f, 0.315f, -0.225f };
constexpr float kPlainRight[8] = { 0.0f, 0.45f, 0.0f, 0.45f, 0.0f, -0.45f, -0.225f, 0.315f };
constexpr float narrowed (int j, const float (&own)[8], const float (&other)[8])
{
    return 0.9578f * (own[j] - 0.3f * other[j]);
}
constexpr float kSoftLeft[8] = {
    narrowed (0, kPlainLeft, kPlainRight), narrowed (1, kPlainLeft, kPlainRight), narrowed (2, kPlainLeft, kPlainRight),
    narrowed (3, kPlainLeft, kPlainRight), narrowed (4, kPlainLeft, kPlainRight), narrowed (5, kPlainLeft, kPlainRight),
    narrowed (6, kPlainLeft, kPlainRight), narrowed (7, kPlainLeft, kPlainRight)
};
constexpr float kSoftRight[8] = {
    narrowed (0, kPlainRight, kPlainLeft), narrowed (1, kPlainRight, kPlainLeft), narrowed (2, kPlainRight, kPlainLeft),
    narrowed (3, kPlainRight, kPlainLeft), narrowed (4, kPlainRight, kPlainLeft), narrowed (5, kPlainRight, kPlainLeft),
    narrowed (6, kPlainRight, kPlainLeft), narrowed (7, kPlainRight, kPlainLeft)
};

int32_t powerOfTwoAtLeast (int minimum) noexcept
{
    int32_t n = 1;
    while (n < minimum)
        n <<= 1;
    return n;
}
} // namespace

void FdnReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    lineLength = powerOfTwoAtLeast ((int) (sampleRate * 0.2) + 4);   // 200 ms
    lineMask = lineLength - 1;
    lineWrite = 0;
    // A tail after the last row keeps the reads' prefetches inside the store.
    lineStore.assign ((size_t) (kLines * (lineLength + kGuard) + kReadAhead), 0.0f);

    for (int j = 0; j < kLines; ++j)
    {
        baseMs[j] = kBaseMs[j];
        lineRows[j] = j * (lineLength + kGuard);

        // Phases a line apart by an eighth of a cycle, rates 0.11 .. 0.60 Hz.
        const double phase = j * kPi / 4.0;
        const double step = 2.0 * kPi * (0.11 + 0.07 * j) / sampleRate;
        modCos[j] = (float) std::cos (phase);
        modSin[j] = (float) std::sin (phase);
        modCosStep[j] = (float) std::cos (step);
        modSinStep[j] = (float) std::sin (step);
    }
    modCounter = 0;
    advanceModulators();   // the phase of the first call

    diffuserLength = powerOfTwoAtLeast ((int) (sampleRate * 0.03) + 4);
    diffuserRow = 2 * diffuserLength + kPiece;
    diffuserStore.assign ((size_t) (kDiffusers * diffuserRow), 0.0f);
    shortestDiffuser = diffuserLength;
    longestDiffuser = 1;
    for (int k = 0; k < kDiffusers; ++k)
    {
        diffuserMs[k] = kDiffuserMs[k];
        diffuserLengths[k] = std::clamp ((int32_t) std::lround (diffuserMs[k] * sampleRate / 1000.0), 1, diffuserLength);
        shortestDiffuser = std::min (shortestDiffuser, diffuserLengths[k]);
        longestDiffuser = std::max (longestDiffuser, diffuserLengths[k]);
    }
    diffuserWrite = longestDiffuser;

    preDelayLength = powerOfTwoAtLeast ((int) (sampleRate * 0.25) + 4);
    preDelayStore.assign ((size_t) (2 * preDelayLength + kPiece), 0.0f);
    preDelayWrite = preDelayLength;
    prepared = true;

    reset();
    set (1.8f, 1.0f, 9000.0f, 0.0f, 150.0f, 0.5f);
}

void FdnReverb::reset() noexcept
{
    std::fill (lineStore.begin(), lineStore.end(), 0.0f);
    std::fill (&staged[0][0], &staged[0][0] + kStage * kLines, 0.0f);
    std::fill (diffuserStore.begin(), diffuserStore.end(), 0.0f);
    std::fill (preDelayStore.begin(), preDelayStore.end(), 0.0f);

    std::fill (std::begin (dampStates), std::end (dampStates), 0.0f);
    std::fill (std::begin (lowStates), std::end (lowStates), 0.0f);

    // One NaN or infinite input would otherwise stay in these for good.
    for (auto& filter : inputFilters)
        filter.reset();
    inputChain.reset();
}

void FdnReverb::set (float decaySeconds, float sizeScale, float dampingHz, float preDelayMs, float lowCutHz, float depth) noexcept
{
    const auto srf = (float) sampleRate;

    decay = decaySeconds > 0.1f ? decaySeconds : 0.1f;
    size = sizeScale;
    preDelay = preDelayMs;
    modulation = depth;

    for (int j = 0; j < kLines; ++j)
    {
        // The gains use the lengths without the two samples of interpolation headroom.
        const float seconds = baseMs[j] * size * 0.001f;
        gains[j] = (float) std::pow (10.0, -3.0 * seconds / decay);
        lineLengths[j] = seconds * srf + 2.0f;
    }

    // A read distance of n delays by n - 1 samples, so 1 means none; never
    // further back than the buffer holds.
    const auto distance = std::lround (preDelay * 0.001 * sampleRate);
    preDelaySamples = distance < 2 ? 1 : (int32_t) std::min (distance, (long) std::max (preDelayLength, 1));

    dampingCoefficient = (float) std::exp (-2.0 * kPi * dampingHz / srf);

    // Two sections at Q 0.54 and 1.31 make a fourth-order Butterworth
    // high-pass; the soft voicing runs the first with the low-pass and a shelf.

    // The chain that ran gives its states back before the designs change:
    // the voicing picks which sections run.
    releaseInputChain();
    inputFilters[kInputHighPass].setHighPass (sampleRate, lowCutHz, 1.08);
    inputFilters[kSteepHighPass].setHighPass (sampleRate, lowCutHz, 2.62);
    inputFilters[kLowPass].setLowPass (sampleRate, std::min (0.45f * srf, 1.4f * dampingHz), 1.4);
    inputFilters[kShelf].setHighShelf (sampleRate, std::min (0.49 * sampleRate, 2000.0), 1.2, kShelfGain);
    holdInputChain();

    const float lowBandHz = std::clamp (1.7f * lowCutHz, 220.0f, 900.0f);
    lowCoefficient = (float) std::exp (-2.0 * kPi * lowBandHz / srf);
    lowAmount = soft ? 0.12f : 0.26f;

    modDepthSamples = modulation * 0.0006f * srf;

    // damp' = value + c (damp - value) = (1 - c) value + c damp, and likewise
    // for the low follower; o = damp' - lowAmount x low' then needs only damp'
    // and the previous low state.
    dampInput = 1.0f - dampingCoefficient;
    lowInput = 1.0f - lowCoefficient;
    outFromDamp = 1.0f - lowAmount * lowInput;
    outFromLow = lowAmount * lowCoefficient;

    const float spreadValues[kSpreadRows] = { dampInput, dampingCoefficient, outFromDamp,   outFromLow,
                                              lowInput,  lowCoefficient,     modDepthSamples, (float) (kStage + 2),
                                              (float) (lineLength - 2) };
    for (int r = 0; r < kSpreadRows; ++r)
        std::fill_n (spread[r], kLines, spreadValues[r]);

    planReads();
}

void FdnReverb::holdInputChain() noexcept
{
    chainIsSoft = soft;
    Biquad chain[3];
    gatherInputChain (chain);
    const Biquad* const chains[1] = { chain };
    inputChain.take (chains);
}

void FdnReverb::releaseInputChain() noexcept
{
    Biquad chain[3];
    gatherInputChain (chain);
    Biquad* const chains[1] = { chain };
    inputChain.giveBack (chains);
    const int* const sections = chainSections (chainIsSoft);
    for (int k = 0; k < 3; ++k)
        inputFilters[sections[k]] = chain[k];
}

void FdnReverb::gatherInputChain (Biquad (&chain)[3]) const noexcept
{
    const int* const sections = chainSections (chainIsSoft);
    for (int k = 0; k < 3; ++k)
        chain[k] = inputFilters[sections[k]];
}

namespace
{
[[gnu::always_inline]] inline void advance (Float8& c, Float8& s, const Float8& cs, const Float8& ss, int32_t& counter) noexcept
{
    rotate (c, s, cs, ss);
    if (++counter >= kRenormalisePeriod)
    {
        counter = 0;
        renormalise (c, s);
    }
}

/** The sum of the eight lanes in every lane, added up in the order `sumOf`
    adds them (lanes k and k + 4, then pairs): no broadcast needed after. */
[[gnu::always_inline]] inline Float8 sumInEveryLane (const Float8& v) noexcept
{
    Float8 w = v + __builtin_shufflevector (v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    w += __builtin_shufflevector (w, w, 2, 3, 0, 1, 6, 7, 4, 5);
    return w + __builtin_shufflevector (w, w, 1, 0, 3, 2, 5, 4, 7, 6);
}

/** What a sample of a piece keeps aside: where it reads the lines (planned
    by the sample before it) and the lines' outputs, tapped after the piece.
    Side by side, so one index reaches both. */
struct SampleRow
{
    float outs[FdnReverb::kLines];
    uint32_t starts[FdnReverb::kLines];
};

/** Each sample's left and right output, the taps' products added up as
    `sumsOf` adds them: eight samples at a time, the reductions of two
    samples sharing each step, and the last few one by one. */
[[gnu::always_inline]] inline void tapOutputs (const SampleRow* samples, const Float8& leftTap, const Float8& rightTap,
                                               float* left, float* right, int count) noexcept
{
    int j = 0;
    for (; j + 8 <= count; j += 8)
    {
        // Lanes k and k + 4 added, left's four in the low half and right's in the high.
        Float8 x[8];
        for (int m = 0; m < 8; ++m)
        {
            Float8 o;
            load (o, samples[j + m].outs);
            const Float8 a = leftTap * o, b = rightTap * o;
            x[m] = __builtin_shufflevector (a, b, 0, 1, 2, 3, 8, 9, 10, 11) + __builtin_shufflevector (a, b, 4, 5, 6, 7, 12, 13, 14, 15);
        }
        // Then lanes 0 + 2 and 1 + 3, two samples side by side in each half.
        Float8 y[4];
        for (int m = 0; m < 4; ++m)
            y[m] = __builtin_shufflevector (x[2 * m], x[2 * m + 1], 0, 1, 8, 9, 4, 5, 12, 13)
                   + __builtin_shufflevector (x[2 * m], x[2 * m + 1], 2, 3, 10, 11, 6, 7, 14, 15);
        // Then the two halves of each pair: four samples' left, then their right.
        Float8 z[2];
        for (int m = 0; m < 2; ++m)
            z[m] = __builtin_shufflevector (y[2 * m], y[2 * m + 1], 0, 2, 8, 10, 4, 6, 12, 14)
                   + __builtin_shufflevector (y[2 * m], y[2 * m + 1], 1, 3, 9, 11, 5, 7, 13, 15);
        store (left + j, __builtin_shufflevector (z[0], z[1], 0, 1, 2, 3, 8, 9, 10, 11));
        store (right + j, __builtin_shufflevector (z[0], z[1], 4, 5, 6, 7, 12, 13, 14, 15));
    }
    for (; j < count; ++j)
    {
        Float8 o;
        load (o, samples[j].outs);
        sumsOf (leftTap * o, rightTap * o, left[j], right[j]);
    }
}

/** Where the next sample reads each line, and how far between its points. */
struct ReadPlan
{
    Int8 starts;
    Float8 t;
};

[[gnu::always_inline]] inline ReadPlan plan (const Float8& lengths, const Float8& s, const Int8& rows, const Float8& depth,
                                             const Int8& writeLessTwo, int32_t mask, const Float8& shortest, const Float8& longest) noexcept
{
    // Read position = write index - distance; with distance = n + frac it lies
    // between write - n - 1 and write - n, at t = 1 - frac from the first. The
    // four points start one before that. (The write index comes in every
    // lane, less those two, as the caller keeps it.)

    // Kept inside the buffer and behind the staged samples whatever the
    // setting; a NaN lands on the shortest distance.
    Float8 distance = lengths + depth * s;
    distance = distance > shortest ? distance : shortest;
    distance = distance < longest ? distance : longest;
    const Int8 whole = __builtin_convertvector (distance, Int8);
    return { rows + ((writeLessTwo - whole) & mask), 1.0f - (distance - __builtin_convertvector (whole, Float8)) };
}

/** The eight lines' values between their four points, at t from the second. */
[[gnu::always_inline]] inline Float8 interpolate (const Float8 (&p)[4], const Float8& t) noexcept
{
    // Catmull-Rom, p1 + c1 t + c2 t^2 + c3 t^3, gathered per point. The
    // weights are worked out here rather than planned with the reads, so
    // only t waits in a register from one sample to the next.
    const Float8 t2 = t * t;
    const Float8 w0 = t * (-0.5f + t * (1.0f - 0.5f * t));
    const Float8 w1 = 1.0f + t2 * (-2.5f + 1.5f * t);
    const Float8 w2 = t * (0.5f + t * (2.0f - 1.5f * t));
    const Float8 w3 = t2 * (-0.5f + 0.5f * t);
    return (w0 * p[0] + w1 * p[1]) + (w2 * p[2] + w3 * p[3]);
}
} // namespace

inline void FdnReverb::advanceModulators() noexcept
{
    Float8 c, s, cs, ss;
    load (c, modCos);
    load (s, modSin);
    load (cs, modCosStep);
    load (ss, modSinStep);
    advance (c, s, cs, ss, modCounter);
    store (modCos, c);
    store (modSin, s);
}

[[gnu::always_inline]] inline void FdnReverb::planAt (const Float8& s, const Int8& writeLessTwo, int32_t mask, Int8& starts,
                                                     Float8& t) const noexcept
{
    Float8 lengths, depth, shortest, longest;
    Int8 rows;
    load (lengths, lineLengths);
    load (rows, lineRows);
    load (depth, spread[kDepthRow]);
    load (shortest, spread[kShortestRow]);
    load (longest, spread[kLongestRow]);
    const auto p = plan (lengths, s, rows, depth, writeLessTwo, mask, shortest, longest);
    starts = p.starts;
    t = p.t;
}

inline void FdnReverb::planReads() noexcept
{
    Float8 s, t;
    Int8 starts;
    load (s, modSin);
    planAt (s, (lineWrite - 2) + Int8 {}, lineMask, starts, t);
    store (readStart, starts);
    store (readFraction, t);
}

inline void FdnReverb::flushStaged (int32_t write) noexcept
{
    // Sixteen samples of eight lines become sixteen samples of each line,
    // eight by eight: lines k and k + 4 come out side by side from each four
    // samples, then join up. The block at the start of the lines is mirrored
    // into the guard too. (The rows are a whole number of strides apart,
    // kept in a local: the stores could otherwise change it, as far as the
    // compiler knows.)
    const auto stride = (size_t) (lineLength + kGuard);
    const int32_t start = write & ~(kStage - 1);
    float* const first = lineStore.data() + start;
    const auto sampleRow = [this] (int s) {
        Float8 v;
        load (v, staged[s]);
        return v;
    };
    for (int s = 0; s < kStage; s += 8)
    {
        const Float8 early[4] = { sampleRow (s), sampleRow (s + 1), sampleRow (s + 2), sampleRow (s + 3) };
        const Float8 late[4] = { sampleRow (s + 4), sampleRow (s + 5), sampleRow (s + 6), sampleRow (s + 7) };
        Float8 earlyLines[4], lateLines[4];
        transposeHalves (early, earlyLines);
        transposeHalves (late, lateLines);
        for (int k = 0; k < 4; ++k)
        {
            store (first + (size_t) k * stride + s, __builtin_shufflevector (earlyLines[k], lateLines[k], 0, 1, 2, 3, 8, 9, 10, 11));
            store (first + (size_t) (k + 4) * stride + s,
                   __builtin_shufflevector (earlyLines[k], lateLines[k], 4, 5, 6, 7, 12, 13, 14, 15));
        }
    }
    if (start == 0)
        for (int k = 0; k < kLines; ++k)
            std::copy_n (first + (size_t) k * stride, kGuard, first + (size_t) k * stride + lineLength);
}

void FdnReverb::process (float x, float& left, float& right) noexcept
{
    processBlock (&x, &left, &right, 1);
}

[[gnu::always_inline]] inline float* FdnReverb::preDelayInput (int count) noexcept
{
    // Sample j is read as the sample written preDelaySamples - 1 before it;
    // with no pre-delay, that is the sample itself. When a piece would pass
    // the row's end, the history moves back to its start.
    float* const row = preDelayStore.data();
    if (preDelayWrite + count > 2 * preDelayLength + kPiece)
    {
        copySamples (row + preDelayWrite - preDelayLength, row, preDelayLength);
        preDelayWrite = preDelayLength;
    }
    float* const filtered = row + preDelayWrite;
    preDelayWrite += count;
    return filtered;
}

[[gnu::always_inline]] inline void FdnReverb::runDiffusers (const float* signal, float* diffused, int count) noexcept
{
    // Each row runs on from where the last piece ended, never wrapping: when
    // a piece would pass its end, the history the delays still reach moves
    // back to its start, for every row at once.
    float* const store0 = diffuserStore.data();
    if (diffuserWrite + count > diffuserRow)
    {
        for (int k = 0; k < kDiffusers; ++k)
        {
            float* const row = store0 + (size_t) k * (size_t) diffuserRow;
            copySamples (row + diffuserWrite - longestDiffuser, row, longestDiffuser);
        }
        diffuserWrite = longestDiffuser;
    }
    float* into[kDiffusers];
    const float* delayed[kDiffusers];
    for (int k = 0; k < kDiffusers; ++k)
    {
        into[k] = store0 + (size_t) k * (size_t) diffuserRow + diffuserWrite;
        delayed[k] = into[k] - diffuserLengths[k];
    }
    diffuserWrite += count;

    // The four Schroeder all-passes in series, eight samples at a time
    // through all four where every delay reaches back past those eight, then
    // sample by sample.
    int j = 0;
    if (shortestDiffuser >= 8)
        for (; j + 8 <= count; j += 8)
        {
            Float8 v;
            load (v, signal + j);
            for (int k = 0; k < kDiffusers; ++k)
            {
                Float8 d;
                load (d, delayed[k] + j);
                const Float8 w = v + kDiffusion * d;
                store (into[k] + j, w);
                v = d - kDiffusion * w;
            }
            store (diffused + j, v);
        }
    for (; j < count; ++j)
    {
        float v = signal[j];
        for (int k = 0; k < kDiffusers; ++k)
        {
            const float d = delayed[k][j];
            const float w = v + kDiffusion * d;
            into[k][j] = w;
            v = d - kDiffusion * w;
        }
        diffused[j] = v;
    }
}

// Forced inline: GCC takes a function that only prefetches for one without
// effects and drops its calls.
[[gnu::always_inline]] inline void FdnReverb::prefetchAhead (int32_t flushedStart, const uint32_t* nextStarts) const noexcept
{
    const float* const lines = lineStore.data();
    const int32_t writeAhead = (flushedStart + kWriteAhead) & lineMask;
    for (int k = 0; k < kLines; ++k)
    {
        __builtin_prefetch (lines + lineRows[k] + writeAhead, 1, 3);
        // Near a row's end this reaches into its guard, the next row or the
        // store's tail: a wasted request at worst.
        __builtin_prefetch (lines + nextStarts[k] + kReadAhead, 0, 3);
    }
}

[[gnu::always_inline]] inline void FdnReverb::runLines (const float* diffused, float* left, float* right, int count) noexcept
{
    // The state in locals for the piece, so it stays in registers: the staged
    // writes could otherwise change members. The coefficients are more than
    // the registers hold, so the loop reads them from their rows, as it
    // would from the stack.
    const bool isSoft = soft;
    const float* const lines = lineStore.data();
    const int32_t mask = lineMask;
    int32_t write = lineWrite;
    // The diffused input goes in at half level, with alternating sign.
    constexpr Float8 alternating { -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f };
    const auto row = [] (const auto& from) {
        Float8 v;
        load (v, from);
        return v;
    };

    Float8 dampOld, lowOld, c, s;
    load (dampOld, dampStates);
    load (lowOld, lowStates);
    load (c, modCos);
    load (s, modSin);
    int32_t counter = modCounter;

    // Each sample first moves the modulators on and plans the next
    // sample's reads, then reads its own: a sample's read positions are
    // worked out a whole sample before it reads, so its reads need not wait
    // on them. The starts wait in memory, where they are read as the
    // addresses they are; the fraction waits in a register.
    alignas (32) SampleRow samples[kPiece + 1];
    Int8 firstStarts;
    load (firstStarts, readStart);
    store (samples[0].starts, firstStarts);
    Float8 t;
    load (t, readFraction);

    // The write index and the modulators' counter move on in runs that end
    // where the staged block fills or the modulators renormalise: the
    // samples inside a run count down to that one check.
    float* stage = staged[write & (kStage - 1)];
    Int8 writeLessTwo = (write - 2) + Int8 {};
    int runStart = 0;
    int untilCheck = std::min (kStage - (write & (kStage - 1)), (int) (kRenormalisePeriod - counter));
    for (int j = 0; j < count; ++j)
    {
        rotate (c, s, row (modCosStep), row (modSinStep));
        // The read masks the write index, which can run on past the end here.
        writeLessTwo += 1;
        Int8 nextStarts;
        Float8 nextT;
        planAt (s, writeLessTwo, mask, nextStarts, nextT);
        store (samples[j + 1].starts, nextStarts);

        // Each line's four points in one go, lines k and k + 4 side by side,
        // turned into one vector of eight lines per point; then interpolate
        // and filter all eight at once.
        // (Read as unsigned, the starts need no widening to index.)
        const uint32_t* const at = samples[j].starts;
        Float8 quads[4], p[4];
        for (int k = 0; k < 4; ++k)
        {
            Float4 low, high;
            load (low, lines + at[k]);
            load (high, lines + at[k + 4]);
            join (quads[k], low, high);
        }
        transposeHalves (quads, p);

        const Float8 value = interpolate (p, t);
        t = nextT;
        const Float8 damp = row (spread[kDampInRow]) * value + row (spread[kDampKeepRow]) * dampOld;
        const Float8 o = row (spread[kFromDampRow]) * damp - row (spread[kFromLowRow]) * lowOld;
        lowOld = row (spread[kLowInRow]) * damp + row (spread[kLowKeepRow]) * lowOld;
        dampOld = damp;

        // Householder feedback I - (2/8) 1 1^T, with the diffused input fed
        // in. All reads above come before these writes.
        store (stage, (o - 0.25f * sumInEveryLane (o)) * row (gains) + diffused[j] * alternating);
        stage += kLines;
        store (samples[j].outs, o);

        if (__builtin_expect (--untilCheck == 0, 0))
        {
            const int n = j + 1 - runStart;
            runStart = j + 1;
            write += n;
            if ((write & (kStage - 1)) == 0)
            {
                flushStaged (write - 1);
                prefetchAhead ((write - 1) & ~(kStage - 1), samples[j + 1].starts);
            }
            write &= mask;
            counter += n;
            if (counter >= kRenormalisePeriod)
            {
                counter = 0;
                renormalise (c, s);
                // The next sample's reads were planned from the phase before this.
                planAt (s, writeLessTwo, mask, nextStarts, t);
                store (samples[j + 1].starts, nextStarts);
            }
            stage = staged[write & (kStage - 1)];
            untilCheck = std::min (kStage - (write & (kStage - 1)), (int) (kRenormalisePeriod - counter));
        }
    }
    write = (write + count - runStart) & mask;
    counter += count - runStart;

    // The taps only now, so they hold no register through the loop.
    Float8 leftTap, rightTap;
    load (leftTap, isSoft ? kSoftLeft : kPlainLeft);
    load (rightTap, isSoft ? kSoftRight : kPlainRight);
    tapOutputs (samples, leftTap, rightTap, left, right, count);

    lineWrite = write;
    store (dampStates, dampOld);
    store (lowStates, lowOld);
    store (modCos, c);
    store (modSin, s);
    modCounter = counter;
    Int8 nextStarts;
    load (nextStarts, samples[count].starts);
    store (readStart, nextStarts);
    store (readFraction, t);
}

PELTO_TUNED_FOR_AVX2 void FdnReverb::processBlock (const float* input, float* left, float* right, int count) noexcept
{
    if (! prepared)
    {
        std::fill_n (left, count, 0.0f);
        std::fill_n (right, count, 0.0f);
        return;
    }
    planReadsIfNeeded();

    // Nothing in the front end hears the lines, so it runs a piece ahead of them.
    for (int start = 0; start < count;)
    {
        const int n = std::min (kPiece, count - start);
        float* const filtered = preDelayInput (n);
        // The input filters, held in their lanes from one piece to the next.
        const float* const from[1] = { input + start };
        float* const to[1] = { filtered };
        inputChain.run (from, to, n);
        runFiltered (filtered, left + start, right + start, n);
        start += n;
    }
}

// Not inlined: a reverb run alone and reverbs run together share this one
// copy, the larger part of the reverb's code.
[[gnu::noinline]] PELTO_TUNED_FOR_AVX2 void FdnReverb::runFiltered (const float* filtered, float* left, float* right, int count) noexcept
{
    alignas (32) float diffused[kPiece];
    runDiffusers (filtered - (preDelaySamples - 1), diffused, count);
    runLines (diffused, left, right, count);
}

[[gnu::always_inline]] inline void FdnReverb::planReadsIfNeeded() noexcept
{
    if (! readsPlanned)
    {
        planReads();
        readsPlanned = true;
    }
}

template <int N>
[[gnu::always_inline]] inline void FdnReverb::processGroup (FdnReverb* const* reverbs, const float* const* inputs,
                                                           float* const* lefts, float* const* rights, int count) noexcept
{
    for (int r = 0; r < N; ++r)
        reverbs[r]->planReadsIfNeeded();

    for (int start = 0; start < count;)
    {
        const int n = std::min (kPiece, count - start);
        Biquad::Held<1, 3>* chains[(size_t) N];
        const float* from[(size_t) N];
        float* filtered[(size_t) N];
        for (int r = 0; r < N; ++r)
        {
            chains[r] = &reverbs[r]->inputChain;
            from[r] = inputs[r] + start;
            filtered[r] = reverbs[r]->preDelayInput (n);
        }
        Biquad::Held<1, 3>::runTogether<N> (chains, from, filtered, n);
        for (int r = 0; r < N; ++r)
            reverbs[r]->runFiltered (filtered[r], lefts[r] + start, rights[r] + start, n);
        start += n;
    }
}

PELTO_TUNED_FOR_AVX2 void FdnReverb::processTogether (FdnReverb* const* reverbs, int n, const float* const* inputs,
                                                     float* const* lefts, float* const* rights, int count) noexcept
{
    if (count <= 0)
        return;
    FdnReverb* ready[kMostTogether] {};
    const float* readyInput[kMostTogether] {};
    float* readyLeft[kMostTogether] {};
    float* readyRight[kMostTogether] {};
    int m = 0;
    for (int r = 0; r < n; ++r)
    {
        if (! reverbs[r]->prepared || m == kMostTogether)
        {
            reverbs[r]->processBlock (inputs[r], lefts[r], rights[r], count);
            continue;
        }
        ready[m] = reverbs[r];
        readyInput[m] = inputs[r];
        readyLeft[m] = lefts[r];
        readyRight[m] = rights[r];
        ++m;
    }
    switch (m)
    {
        case 4: processGroup<4> (ready, readyInput, readyLeft, readyRight, count); break;
        case 3: processGroup<3> (ready, readyInput, readyLeft, readyRight, count); break;
        case 2: processGroup<2> (ready, readyInput, readyLeft, readyRight, count); break;
        case 1: ready[0]->processBlock (readyInput[0], readyLeft[0], readyRight[0], count); break;
        default: break;
    }
}

PELTO_TUNED_FOR_AVX2 void FdnReverb::idleTogether (FdnReverb* const* reverbs, int n, int count) noexcept
{
    modulators::NothingAlongside nothing;
    idleTogether (reverbs, n, count, nothing);
}

PELTO_TUNED_FOR_AVX2 void FdnReverb::idle (int count) noexcept
{
    if (! prepared || count <= 0)
        return;
    FdnReverb* const self[1] = { this };
    modulators::NothingAlongside nothing;
    idleGroup<1> (self, count, nothing);
}
} // namespace pelto::vox
