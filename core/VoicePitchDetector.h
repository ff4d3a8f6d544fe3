#pragma once

#include "core/VoiceScanner.h"

#include <vector>

namespace pelto
{
/** Finds the pitch of the singer's voice in what the scan captured: 50 ms
    frames at half a frame's hop, each gated by its loudness and measured by
    the cumulative mean normalised difference over lags for 65 to 600 Hz. */
class VoicePitchDetector
{
public:
    VoicePitchDetector() = delete;

    /** A scan with fewer voiced frames than this stores nothing. */
    static constexpr int kMinVoicedFrames = 25;

    /** Frame sizes at one analysis rate. */
    struct Frames
    {
        int window = 0;      // samples per frame (50 ms)
        int longestLag = 0;  // lag of 65 Hz
        int shortestLag = 0; // lag of 600 Hz

        int hop() const noexcept { return window / 2; }
        /** Samples one frame reads from its start. */
        int span() const noexcept { return longestLag + window + 2; }

        static Frames at (double analysisRate) noexcept;
    };

    /** The rate of the captured samples: the sample rate over the decimation. */
    static double analysisRate (const VoiceScanner& voice) noexcept;

    /** Forgets what an earlier scan left, empties the FIFO and only then opens
        the capture, so the audio thread starts writing into an empty FIFO. */
    static void begin (VoiceScanner& voice);

    /** Closes the capture. */
    static void end (VoiceScanner& voice) noexcept;

    /** Appends every sample the audio thread captured to `analysis`. */
    static void drain (VoiceScanner& voice);

    /** Measures every whole frame `analysis` holds, appends each voiced
        frame's pitch to `pitches` (and to `lastPitch`), and drops the samples
        no later frame needs. */
    static void analyse (VoiceScanner& voice);

    /** The pitch of the frame starting at `x`, which must hold frames.span()
        samples; 0 when the frame is too quiet or has no clear period.
        `work` is reused for the difference values. */
    static float framePitch (const float* x, const Frames& frames, double analysisRate, std::vector<float>& work);

    /** The element at n / 2 of the pitches in ascending order; 0 with fewer
        than kMinVoicedFrames of them. */
    static float median (std::vector<float> pitches);
};
} // namespace pelto
