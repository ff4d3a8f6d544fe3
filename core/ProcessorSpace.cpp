// The Space chain: band-limited send, its own reverb and ducker, low-pass,
// width, saturation, multiband dynamics, levelling, correction EQ and level.

#include "core/Processor.h"

#include "core/ProcessorSteps.h"
#include "core/vox/BiquadLanes.h"
#include "core/vox/FastMath.h"
#include "core/vox/Lanes.h"
#include "core/vox/Quiet.h"

#include <algorithm>

void BrimletProcessor::setSpaceLevelTarget() noexcept
{
    if (! spaceOnNow)
    {
        spaceGain.setTarget (0.0f);
        return;
    }

    // "space_level" lowered by 11.64 dB, the sum taken step by step in single precision.
    float db = raw[EngineParams::spaceLevel];
    db = db - 11.52f;
    db = db + 2.5f;
    db = db - 5.22f;
    db = db + 2.6f;
    spaceGain.setTarget (pelto::vox::fastDbToGain (db) / 0.78f);
}

PELTO_TUNED_FOR_AVX2 int BrimletProcessor::runSpace (int offset, int count) noexcept
{
    float* const left = work.getWritePointer (2) + offset;
    float* const right = work.getWritePointer (3) + offset;

    // Off and faded out: the chain stands still and its tail resumes when it comes back.
    if (spaceStandsStill())
    {
        std::fill (left, left + count, 0.0f);
        std::fill (right, right + count, 0.0f);
        return -1;
    }

    // The reverb has run on the band-limited send, with the others (runReverbs).
    const float* const send = work.getReadPointer (4) + offset;
    const int lastLoudTail = std::max (pelto::vox::lastAbove (left, count), pelto::vox::lastAbove (right, count));

    float* const gains = scratch.getWritePointer (duckGains);
    processor_steps::magnitudes (gains, send, count);
    spaceDuck.process (gains, gains, count);

    // The low-passes on both sides at once, then mid and side.
    processor_steps::applyGains (left, right, gains, count);
    const float* const from[2] = { left, right };
    float* const to[2] = { left, right };
    spaceLpPair.run (from, to, count);
    processor_steps::applyWidth (left, right, spaceWidthNow, count);

    sat.process (left, right, count);
    pelto::vox::MultiBand::processPair (mb[0], left, mb[1], right, count);
    leveller.process (left, right, count);

    eq.process (left, right, count);
    if (spaceGain.ramping())
    {
        auto gain = spaceGain;
        for (int j = 0; j < count; ++j)
        {
            const float v = gain.next();
            left[j] *= v;
            right[j] *= v;
        }
        spaceGain = gain;
    }
    else
    {
        processor_steps::applyGain (left, right, spaceGain.target, count);
    }
    return lastLoudTail;
}
