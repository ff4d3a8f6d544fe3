// The Space chain: band-limited send, its own reverb and ducker, low-pass,
// width, saturation, multiband dynamics, levelling, correction EQ and level.

#include "core/Processor.h"

#include "core/vox/FastMath.h"
#include "core/vox/Lanes.h"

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

PELTO_TUNED_FOR_AVX2 void BrimletProcessor::runSpace (int count) noexcept
{
    float* const left = work.getWritePointer (2);
    float* const right = work.getWritePointer (3);

    // Off and faded out: the chain stands still and its tail resumes when it comes back.
    if (! spaceOnNow && ! spaceGain.ramping() && ! (spaceGain.current > 0.0f))
    {
        std::fill (left, left + count, 0.0f);
        std::fill (right, right + count, 0.0f);
        return;
    }

    const float* const send = work.getReadPointer (4);
    for (int j = 0; j < count; ++j)
    {
        const float y = spacePeak.process (spaceHp[1].process (spaceHp[0].process (send[j])));
        space.process (y, left[j], right[j]);
    }

    float* const gains = scratch.getWritePointer (duckGains);
    for (int j = 0; j < count; ++j)
        gains[j] = std::abs (send[j]);
    spaceDuck.process (gains, gains, count);

    // Mid and side: width 1 keeps the image, 0 makes it mono, 1.5 widens it.
    const float width = spaceWidthNow;
    for (int j = 0; j < count; ++j)
    {
        const float l = spaceLp[1].process (spaceLp[0].process (gains[j] * left[j]));
        const float r = spaceLp[3].process (spaceLp[2].process (gains[j] * right[j]));
        const float mid = 0.5f * (l + r);
        const float side = 0.5f * (l - r) * width;
        left[j] = mid + side;
        right[j] = mid - side;
    }

    sat[0].process (left, count);
    sat[1].process (right, count);
    mb[0].process (left, count);
    mb[1].process (right, count);
    leveller.process (left, right, count);

    for (int j = 0; j < count; ++j)
    {
        const float v = spaceGain.next();
        left[j] = v * eq[0].process (left[j]);
        right[j] = v * eq[1].process (right[j]);
    }
}
