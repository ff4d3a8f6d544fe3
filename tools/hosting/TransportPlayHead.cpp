/*
 * Turns the sample counter and the tempo into the position a plug-in reads, with one tempo taken
 * to hold from sample 0.
 */
#include "tools/hosting/TransportPlayHead.h"

#include <cmath>

namespace brimlet_tools
{
double TransportPlayHead::ppqNow() const noexcept
{
    return ppqOffset + (double) samplePosition / sampleRate * bpm / 60.0;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TransportPlayHead::getPosition() const
{
    PositionInfo info;
    info.setTimeInSamples (samplePosition);
    info.setTimeInSeconds ((double) samplePosition / sampleRate);
    info.setIsPlaying (playing);
    info.setIsRecording (recording);

    if (givesTempo)
        info.setBpm (bpm);

    TimeSignature sig;
    sig.numerator = numerator;
    sig.denominator = denominator;
    info.setTimeSignature (sig);

    if (givesPosition)
    {
        const double ppq = ppqNow();
        // In quarter notes: 6/8 gives 3.
        const double barLength = numerator * 4.0 / denominator;
        info.setPpqPosition (ppq);
        // Rounding down keeps pre-roll right: at -1 in 4/4 the bar started at -4, not at 0.
        info.setPpqPositionOfLastBarStart (std::floor (ppq / barLength) * barLength);
    }
    return info;
}
} // namespace brimlet_tools
