#include "core/vox/FdnReverb.h"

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
constexpr int32_t kRenormalisePeriod = 4096;
const double kShelfGain = std::pow (10.0, -1.5 / 40.0);   // -1.5 dB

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
    lineStore.assign ((size_t) (kLines * (lineLength + kGuard)), 0.0f);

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
    diffuserMask = diffuserLength - 1;
    diffuserWrite = 0;
    diffuserStore.assign ((size_t) (kDiffusers * diffuserLength), 0.0f);
    for (int k = 0; k < kDiffusers; ++k)
    {
        diffuserMs[k] = kDiffuserMs[k];
        diffuserLengths[k] = std::clamp ((int32_t) std::lround (diffuserMs[k] * sampleRate / 1000.0), 1, diffuserLength);
    }

    preDelayLine.prepare ((int) (sampleRate * 0.25) + 4);
    prepared = true;

    reset();
    set (1.8f, 1.0f, 9000.0f, 0.0f, 150.0f, 0.5f);
}

void FdnReverb::reset() noexcept
{
    std::fill (lineStore.begin(), lineStore.end(), 0.0f);
    std::fill (diffuserStore.begin(), diffuserStore.end(), 0.0f);
    preDelayLine.clear();

    std::fill (std::begin (dampStates), std::end (dampStates), 0.0f);
    std::fill (std::begin (lowStates), std::end (lowStates), 0.0f);

    // One NaN or infinite input would otherwise stay in these for good.
    inputHighPass.reset();
    steepHighPass.reset();
    lowPass.reset();
    shelf.reset();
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
    preDelaySamples = distance < 2 ? 1 : (int32_t) std::min (distance, (long) std::max (preDelayLine.length(), 1));

    dampingCoefficient = (float) std::exp (-2.0 * kPi * dampingHz / srf);

    // Two sections at Q 0.54 and 1.31 make a fourth-order Butterworth high-pass.
    inputHighPass.setHighPass (sampleRate, lowCutHz, 1.08);
    steepHighPass.setHighPass (sampleRate, lowCutHz, 2.62);

    const float lowBandHz = std::clamp (1.7f * lowCutHz, 220.0f, 900.0f);
    lowCoefficient = (float) std::exp (-2.0 * kPi * lowBandHz / srf);
    lowAmount = soft ? 0.12f : 0.26f;

    lowPass.setLowPass (sampleRate, std::min (0.45f * srf, 1.4f * dampingHz), 1.4);
    shelf.setHighShelf (sampleRate, std::min (0.49 * sampleRate, 2000.0), 1.2, kShelfGain);

    modDepthSamples = modulation * 0.0006f * srf;

    // damp' = value + c (damp - value) = (1 - c) value + c damp, and likewise
    // for the low follower; o = damp' - lowAmount x low' then needs only damp'
    // and the previous low state.
    dampInput = 1.0f - dampingCoefficient;
    lowInput = 1.0f - lowCoefficient;
    outFromDamp = 1.0f - lowAmount * lowInput;
    outFromLow = lowAmount * lowCoefficient;

    // left = 0.45 (o0 - o2 + o4 + 0.7 o6 - 0.5 o7), right = 0.45 (o1 + o3 - o5
    // + 0.7 o7 - 0.5 o6); the soft voicing narrows them: 0.9578 (l - 0.3 r) and
    // 0.9578 (r - 0.3 l).
    constexpr float kLeft[kLines] = { 0.45f, 0.0f, -0.45f, 0.0f, 0.45f, 0.0f, 0.315f, -0.225f };
    constexpr float kRight[kLines] = { 0.0f, 0.45f, 0.0f, 0.45f, 0.0f, -0.45f, -0.225f, 0.315f };
    for (int j = 0; j < kLines; ++j)
    {
        leftTaps[j] = soft ? 0.9578f * (kLeft[j] - 0.3f * kRight[j]) : kLeft[j];
        rightTaps[j] = soft ? 0.9578f * (kRight[j] - 0.3f * kLeft[j]) : kRight[j];
    }

    planReads();
}

inline void FdnReverb::advanceModulators() noexcept
{
    for (int j = 0; j < kLines; ++j)
    {
        const float c = modCos[j], s = modSin[j];
        modCos[j] = c * modCosStep[j] - s * modSinStep[j];
        modSin[j] = s * modCosStep[j] + c * modSinStep[j];
    }
    if (++modCounter >= kRenormalisePeriod)
    {
        modCounter = 0;
        for (int j = 0; j < kLines; ++j)
        {
            const float norm = std::sqrt (modCos[j] * modCos[j] + modSin[j] * modSin[j]);
            modCos[j] /= norm;
            modSin[j] /= norm;
        }
    }
}

inline void FdnReverb::planReads() noexcept
{
    // Read position = write index - distance; with distance = n + frac it lies
    // between write - n - 1 and write - n, at t = 1 - frac from the first. The
    // four points start one before that.
    for (int j = 0; j < kLines; ++j)
    {
        const float distance = lineLengths[j] + modDepthSamples * modSin[j];
        const auto whole = (int32_t) distance;
        const float t = 1.0f - (distance - (float) whole);
        readStart[j] = lineRows[j] + ((lineWrite - whole - 2) & lineMask);

        // Catmull-Rom, p1 + c1 t + c2 t^2 + c3 t^3, gathered per point.
        const float t2 = t * t;
        weight0[j] = t * (-0.5f + t * (1.0f - 0.5f * t));
        weight1[j] = 1.0f + t2 * (-2.5f + 1.5f * t);
        weight2[j] = t * (0.5f + t * (2.0f - 1.5f * t));
        weight3[j] = t2 * (-0.5f + 0.5f * t);
    }
}

void FdnReverb::process (float x, float& left, float& right) noexcept
{
    if (! prepared)
    {
        left = right = 0.0f;
        return;
    }

    float y = inputHighPass.process (x);
    y = soft ? shelf.process (lowPass.process (y)) : lowPass.process (steepHighPass.process (y));

    preDelayLine.write (y);
    float a = preDelayLine.back (preDelaySamples);

    // Schroeder all-passes in series.
    float* const diffusion = diffuserStore.data();
    for (int k = 0; k < kDiffusers; ++k)
    {
        float* const row = diffusion + k * diffuserLength;
        const float d = row[(diffuserWrite - diffuserLengths[k]) & diffuserMask];
        const float v = a + kDiffusion * d;
        row[diffuserWrite] = v;
        a = d - kDiffusion * v;
    }
    diffuserWrite = (diffuserWrite + 1) & diffuserMask;

    float* const store = lineStore.data();

    // Gather first, four points a line in one read, into locals, so the
    // arithmetic below runs as vector steps.
    alignas (32) float points[kLines][4];
    for (int j = 0; j < kLines; ++j)
        std::memcpy (points[j], store + readStart[j], sizeof (points[j]));

    alignas (32) float p0[kLines], p1[kLines], p2[kLines], p3[kLines];
    for (int j = 0; j < kLines; ++j)
    {
        p0[j] = points[j][0];
        p1[j] = points[j][1];
        p2[j] = points[j][2];
        p3[j] = points[j][3];
    }

    alignas (32) float o[kLines];
    for (int j = 0; j < kLines; ++j)
    {
        const float value = (weight0[j] * p0[j] + weight1[j] * p1[j]) + (weight2[j] * p2[j] + weight3[j] * p3[j]);
        const float damp = dampInput * value + dampingCoefficient * dampStates[j];
        o[j] = outFromDamp * damp - outFromLow * lowStates[j];
        lowStates[j] = lowInput * damp + lowCoefficient * lowStates[j];
        dampStates[j] = damp;
    }

    // Householder feedback I - (2/8) 1 1^T, with the diffused input fed in
    // alternating sign. All reads above come before these writes.
    float half[kLines / 2];
    for (int j = 0; j < kLines / 2; ++j)
        half[j] = o[j] + o[j + kLines / 2];
    const float mean = 0.25f * ((half[0] + half[2]) + (half[1] + half[3]));
    const float feed = 0.5f * a;
    alignas (32) float next[kLines];
    for (int j = 0; j < kLines; ++j)
        next[j] = (o[j] - mean) * gains[j] + ((j & 1) != 0 ? feed : -feed);

    for (int j = 0; j < kLines; ++j)
        store[lineRows[j] + lineWrite] = next[j];
    if (lineWrite < kGuard - 1)
        for (int j = 0; j < kLines; ++j)
            store[lineRows[j] + lineLength + lineWrite] = next[j];
    lineWrite = (lineWrite + 1) & lineMask;

    // Both outputs as weighted sums of the eight line outputs, summed as a tree.
    float leftHalf[kLines / 2], rightHalf[kLines / 2];
    for (int j = 0; j < kLines / 2; ++j)
    {
        leftHalf[j] = leftTaps[j] * o[j] + leftTaps[j + kLines / 2] * o[j + kLines / 2];
        rightHalf[j] = rightTaps[j] * o[j] + rightTaps[j + kLines / 2] * o[j + kLines / 2];
    }
    left = (leftHalf[0] + leftHalf[2]) + (leftHalf[1] + leftHalf[3]);
    right = (rightHalf[0] + rightHalf[2]) + (rightHalf[1] + rightHalf[3]);

    advanceModulators();
    planReads();
}
} // namespace pelto::vox
