// The effects of a chunk, and their rest in silence: once the send and every
// tail have stayed below -120 dBFS for as long as the echo lines reach back,
// the reverbs, the echo and the Space chain stand still and give nothing,
// while what must stay in step with a running chain - the reverbs'
// modulators, the level ramps, the duckers' detectors, the leveller's
// reduction - moves on. (A detector or the reduction fallen far below
// anything it would act on is let go to zero, where it moves on at no cost.)
// They wake at the first sample of the send above -120 dBFS, or as soon as a
// level ramp or the echo's time glide starts, so the output stays within
// -120 dBFS of a chain that ran throughout. Rest and wake fall on the same
// samples whatever the block size.

#include "core/Processor.h"

#include "core/ProcessorSteps.h"
#include "core/vox/FdnReverbIdle.h"
#include "core/vox/Quiet.h"

#include <algorithm>
#include <cmath>

void BrimletProcessor::runEffects (int count) noexcept
{
    const float* const send = work.getReadPointer (4);
    int done = 0;
    while (done < count)
    {
        const int64_t at = effectsPosition + done;
        if (restingNow)
        {
            // Exact silence, the usual case at rest, is told at a glance.
            const bool hindered = restHindered();
            const bool silent = ! hindered && pelto::vox::silent (send + done, count - done);
            const int loud = hindered ? 0 : (silent ? -1 : pelto::vox::firstAbove (send + done, count - done));
            const int quiet = loud < 0 ? count - done : loud;
            rest (done, quiet, silent);
            done += quiet;
            if (done < count)
            {
                restingNow = false;
                lastLoud = effectsPosition + done;
            }
            continue;
        }

        // Awake up to where the rest could begin, at the earliest.
        const int64_t restFrom = restsInSilence ? lastLoud + restHold : INT64_MAX;
        const int awake = (int) std::clamp<int64_t> (restFrom - at, 0, count - done);
        if (awake > 0)
        {
            if (const int last = runAwake (done, awake); last >= 0)
                lastLoud = at + last;
            done += awake;
        }

        if (done < count && effectsPosition + done >= lastLoud + restHold)
        {
            if (! restHindered() && detectorsSettled())
                restingNow = true;
            else
                lastLoud = effectsPosition + done;   // look again a hold later
        }
    }
    effectsPosition += count;
}

int BrimletProcessor::runAwake (int offset, int count) noexcept
{
    effectsZeroUpTo = std::min (effectsZeroUpTo, offset);
    const float* const send = work.getReadPointer (4) + offset;
    int last = std::max (pelto::vox::lastAbove (send, count), runReverbs (offset, count));
    echo.process (send, work.getWritePointer (0) + offset, work.getWritePointer (1) + offset, count);
    last = std::max (last, echo.lastLoudTap);
    return std::max (last, runSpace (offset, count));
}

PELTO_TUNED_FOR_AVX2 void BrimletProcessor::rest (int offset, int count, bool silent) noexcept
{
    if (count <= 0)
        return;

    // The effects give nothing; what an earlier rest of this chunk's place
    // left at zero is zero still.
    const int zeroFrom = offset <= effectsZeroUpTo ? effectsZeroUpTo : offset;
    if (zeroFrom < offset + count)
        for (int ch = 0; ch < 4; ++ch)
            std::fill_n (work.getWritePointer (ch) + zeroFrom, offset + count - zeroFrom, 0.0f);
    if (offset <= effectsZeroUpTo)
        effectsZeroUpTo = std::max (effectsZeroUpTo, offset + count);

    // In exact silence the detectors are told so, and no levels are made.
    const float* const send = work.getReadPointer (4) + offset;
    float* const levels = silent ? nullptr : scratch.getWritePointer (duckGains);
    if (! silent)
        processor_steps::magnitudes (levels, send, count);
    const auto listen = [levels, count] (Ducker& duck) {
        if (levels != nullptr)
            duck.listen (levels, count);
        else
            duck.listenToSilence (count);
    };

    // The reverbs that move on for the whole stretch do so together; one
    // whose level ends within it moves on that far alone.
    pelto::vox::FdnReverb* together[6];   // the main reverb, the four layers and the Space
    int moving = 0;
    const auto idleFor = [&] (pelto::vox::FdnReverb& r, int samples) {
        if (samples == count)
            together[moving++] = &r;
        else if (samples > 0)
            r.idle (samples);
    };
    idleFor (reverb, revMixGain.audibleCount (count));
    revMixGain.skip (count);
    for (size_t k = 0; k < 4; ++k)
    {
        idleFor (layer[k], layerGain[k].audibleCount (count));
        layerGain[k].skip (count);
    }
    const bool spaceMoves = ! spaceStandsStill();
    if (spaceMoves)
        idleFor (space, count);

    // The leveller's release, a recursion that waits on its last step as
    // the modulators' do, moves on in their loop, each filling the other's
    // waits.
    if (spaceMoves && leveller.releasesAlone())
    {
        auto release = leveller.releasing();
        pelto::vox::FdnReverb::idleTogether (together, moving, count, release);
        leveller.endRelease (release);
    }
    else
    {
        pelto::vox::FdnReverb::idleTogether (together, moving, count);
        if (spaceMoves)
            leveller.rest (count);
    }

    if (revDuck.depthDb > 0.01f)
        listen (revDuck);

    echo.rest (levels, count);

    if (spaceMoves)
    {
        listen (spaceDuck);
        spaceGain.skip (count);
    }
}

bool BrimletProcessor::restHindered() const noexcept
{
    if (revMixGain.ramping() || echo.level.ramping() || spaceGain.ramping())
        return true;
    for (const auto& gain : layerGain)
        if (gain.ramping())
            return true;
    return echo.gliding() && echo.level.audibleCount (1) > 0;
}

bool BrimletProcessor::detectorsSettled() const noexcept
{
    if (spaceStandsStill())
        return true;

    // What the Space chain's detectors hold when it stops is what they resume
    // from: nothing they would act on. (The leveller's reduction moves on
    // while it rests.)
    for (const auto& m : mb)
        for (int b = 0; b < pelto::vox::MultiBand::kBands; ++b)
            if (! (m.band (b).envelope < pelto::vox::kRestLevel))
                return false;
    return leveller.env < pelto::vox::kRestLevel;
}
