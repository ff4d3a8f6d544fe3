/*
 * Turns captured voice samples into a list of pitches and one median. begin() opens a scan,
 * drain() moves samples from the FIFO to `analysis`, and analyse() cuts those into overlapping
 * frames for framePitch(), keeping the tail for the next call. All state lives in the VoiceScanner
 * passed in, so drain() has to run before analyse() for new samples to count.
 */
#include "core/VoicePitchDetector.h"

#include <algorithm>
#include <cmath>

namespace pelto
{
namespace
{
constexpr double gateRms = 0.01;
constexpr float pickThreshold = 0.12f;   // the first dip under this is the period
constexpr float acceptThreshold = 0.18f; // a frame whose best dip stays above is unvoiced
} // namespace

// Fractions are cut off: at 11025 Hz the window is 551, the lags run from 18 to 169, the hop is
// 275 and the span 722.
VoicePitchDetector::Frames VoicePitchDetector::Frames::at (double rate) noexcept
{
    Frames f;
    f.window = (int) (0.05 * rate);
    f.longestLag = (int) (rate / 65.0);
    f.shortestLag = (int) (rate / 600.0);
    return f;
}

double VoicePitchDetector::analysisRate (const VoiceScanner& voice) noexcept
{
    return voice.sampleRate / (double) std::max (voice.decimation, 1);
}

void VoicePitchDetector::begin (VoiceScanner& voice)
{
    voice.on = false;
    voice.analysis.clear();
    voice.pitches.clear();
    voice.lastPitch = 0.0f;
    voice.fifo.reset();
    voice.on = true;
}

void VoicePitchDetector::end (VoiceScanner& voice) noexcept
{
    voice.on = false;
}

void VoicePitchDetector::drain (VoiceScanner& voice)
{
    const int ready = voice.fifo.getNumReady();
    if (ready <= 0)
        return;

    // The ready samples may wrap round the end of `storage`, hence two blocks. The FIFO frees
    // their space when `read` leaves scope, after both copies.
    const auto read = voice.fifo.read (ready);
    const auto* data = voice.storage.data();
    voice.analysis.insert (voice.analysis.end(), data + read.startIndex1, data + read.startIndex1 + read.blockSize1);
    voice.analysis.insert (voice.analysis.end(), data + read.startIndex2, data + read.startIndex2 + read.blockSize2);
}

float VoicePitchDetector::framePitch (const float* x, const Frames& frames, double rate, std::vector<float>& work)
{
    const int W = frames.window, L = frames.longestLag, S = frames.shortestLag;
    if (W <= 0 || L < 2 || S < 1 || S > L)
        return 0.0f;

    double energy = 0.0;
    for (int j = 0; j < W; ++j)
        energy += (double) x[j] * (double) x[j];
    // Negated so that a NaN energy also counts as unvoiced.
    if (! (std::sqrt (energy / W) > gateRms))
        return 0.0f;

    // Difference function, normalised in place by its running mean.
    work.resize ((size_t) L + 2);
    auto* c = work.data();
    c[0] = 1.0f;
    double running = 0.0;
    // Starts at lag 1, not S, because the running mean needs each shorter lag. It goes one past L
    // so that the parabola below has a right neighbour at t = L.
    for (int t = 1; t <= L + 1; ++t)
    {
        double d = 0.0;
        for (int j = 0; j < W; ++j)
        {
            const double diff = (double) x[j] - (double) x[j + t];
            d += diff * diff;
        }
        running += d;
        // The difference divided by the mean of those up to this lag; the tiny constant avoids 0 /
        // 0 on a constant signal.
        c[t] = (float) (d * t / (running + 1.0e-12));
    }

    int t = -1;
    // Takes the first dip, not the deepest: multiples of the period dip as well and would read an
    // octave or more too low.
    for (int k = S; k <= L; ++k)
        if (c[k] < pickThreshold)
        {
            t = k;
            break;
        }
    if (t >= 0)
    {
        // The threshold is crossed on the way down, so walk on to the bottom of the dip.
        while (t < L && c[t] > c[t + 1])
            ++t;
    }
    else
    {
        // With no dip under 0.12, the lowest value can still pass if it is under 0.18.
        t = S;
        for (int k = S + 1; k <= L; ++k)
            if (c[k] < c[t])
                t = k;
    }

    double lag = t;
    if (t >= 2 && t <= L)
    {
        const double a = c[t - 1], b = c[t], e = c[t + 1];
        const double den = a - 2.0 * b + e;
        // Vertex of the parabola through three points: 0.10, 0.04, 0.06 give den = 0.08 and move
        // the lag by +0.25.
        if (std::abs (den) > 1.0e-9)
            lag = t + 0.5 * (a - e) / den;
    }

    if (c[t] < acceptThreshold && lag > 0.0)
        return (float) (rate / lag);
    return 0.0f;
}

void VoicePitchDetector::analyse (VoiceScanner& voice)
{
    const double rate = analysisRate (voice);
    const auto frames = Frames::at (rate);
    auto& samples = voice.analysis;
    const auto span = (size_t) std::max (frames.span(), 1);
    const auto hop = (size_t) std::max (frames.hop(), 1);
    if (frames.window <= 0 || samples.size() < span)
        return;

    size_t m = 0;
    // With span 722 and hop 275, 1000 samples hold frames at 0 and 275; m ends at 550, and the
    // last 450 samples stay for the next call.
    for (; m + span <= samples.size(); m += hop)
    {
        const float pitch = framePitch (samples.data() + m, frames, rate, voice.analysisWork);
        if (pitch > 0.0f)
        {
            voice.lastPitch = pitch;
            voice.pitches.push_back (pitch);
        }
    }
    samples.erase (samples.begin(), samples.begin() + (std::ptrdiff_t) std::min (m, samples.size()));
}

float VoicePitchDetector::median (std::vector<float> pitches)
{
    if ((int) pitches.size() < kMinVoicedFrames)
        return 0.0f;
    // Reorders only the by-value copy. For an even count this is the upper middle: index 13 of 26.
    const auto middle = pitches.begin() + (std::ptrdiff_t) (pitches.size() / 2);
    std::nth_element (pitches.begin(), middle, pitches.end());
    return *middle;
}
} // namespace pelto
