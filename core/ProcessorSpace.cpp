// The Space chain: band-limited send, its own reverb and ducker, low-pass,
// width, saturation, multiband dynamics, levelling, correction EQ and level.

#include "core/Processor.h"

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

bool BrimletProcessor::spaceStandsStill() const noexcept
{
    return ! spaceOnNow && ! spaceGain.ramping() && ! (spaceGain.current > 0.0f);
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

    // The send band-limited: the two high-pass sections, then the peak.
    pelto::vox::Biquad chain[3] = { spaceHp[0], spaceHp[1], spacePeak };
    const float* const send = work.getReadPointer (4) + offset;
    float* const filtered = scratch.getWritePointer (layerLeft);
    pelto::vox::Biquad::processChain (chain, 3, send, filtered, count);
    spaceHp[0] = chain[0];
    spaceHp[1] = chain[1];
    spacePeak = chain[2];
    space.processBlock (filtered, left, right, count);
    const int lastLoudTail = std::max (pelto::vox::lastAbove (left, count), pelto::vox::lastAbove (right, count));

    float* const gains = scratch.getWritePointer (duckGains);
    for (int j = 0; j < count; ++j)
        gains[j] = std::abs (send[j]);
    spaceDuck.process (gains, gains, count);

    // The low-passes on both sides at once, then mid and side: width 1 keeps
    // the image, 0 makes it mono, 1.5 widens it.
    for (int j = 0; j < count; ++j)
    {
        left[j] *= gains[j];
        right[j] *= gains[j];
    }
    pelto::vox::Biquad::processPair (&spaceLp[0], &spaceLp[2], 2, left, right, count);
    const float width = spaceWidthNow;
    for (int j = 0; j < count; ++j)
    {
        const float l = left[j], r = right[j];
        const float mid = 0.5f * (l + r);
        const float side = 0.5f * (l - r) * width;
        left[j] = mid + side;
        right[j] = mid - side;
    }

    sat.process (left, right, count);
    pelto::vox::MultiBand::processPair (mb[0], left, mb[1], right, count);
    leveller.process (left, right, count);

    pelto::vox::CalEq::processPair (eq[0], eq[1], left, right, count);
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
        const float v = spaceGain.target;
        for (int j = 0; j < count; ++j)
        {
            left[j] *= v;
            right[j] *= v;
        }
    }
    return lastLoudTail;
}
