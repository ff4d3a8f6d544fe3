// Brimlet's host state: the framework's parameter tree with, as its last
// child, the automation recorder's lanes ("AUTOREC", one "LANE" per lane that
// holds anything; points as base-64 text of raw 16-byte records).

#include "core/Base64Block.h"
#include "core/NumberText.h"
#include "core/Processor.h"

#include <cmath>
#include <cstring>

namespace
{
const juce::Identifier kAutoRec ("AUTOREC"), kLane ("LANE"), kRead ("read"), kPointsVersion ("pv"), kId ("id"),
    kPoints ("pts"), kClipPoints ("flpts"), kFollowsClip ("fl"), kClipMute ("flmute");

// 2: every point's shape code is valid; older blocks hold none.
constexpr int kPointsVersionNow = 2;

using Pt = AutoRec::Pt;

juce::String pointsText (const std::vector<Pt>& pts)
{
    return juce::MemoryBlock (pts.data(), pts.size() * sizeof (Pt)).toBase64Encoding();
}

/** The points a "pts" or "flpts" text holds, tidied; empty when the text does
    not decode or is not whole records. */
std::vector<Pt> pointsFrom (const juce::var& text, int pointsVersion)
{
    juce::MemoryBlock block;
    if (! pelto::decodeBase64Block (text.toString(), block) || block.getSize() % sizeof (Pt) != 0)
        return {};

    std::vector<Pt> pts (block.getSize() / sizeof (Pt));
    if (! pts.empty())
        std::memcpy (pts.data(), block.getData(), block.getSize());

    for (auto& p : pts)
        if (pointsVersion < 2 || ! std::isfinite (p.shape))
            p.shape = 0.0f;

    AutoRec::tidyPoints (pts);
    return pts;
}

/** One lane as it is saved and restored. */
struct SavedLane
{
    std::vector<Pt> pts;
    std::vector<Pt> flPts;
    bool fl = false;
    bool flMute = false;
};
} // namespace

void BrimletProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = params->copyState();

    if (autoRec != nullptr)
    {
        auto& rec = *autoRec;

        // Copied under the lock, written out after it: the audio thread skips
        // playback while the lock is held.
        std::vector<std::pair<size_t, SavedLane>> saved;
        {
            const juce::SpinLock::ScopedLockType sl (rec.lock);
            for (size_t i = 0; i < rec.lanes.size(); ++i)
            {
                const auto& lane = rec.lanes[i];
                const bool mute = rec.flMute[i].load();
                if (lane.pts.empty() && lane.flPts.empty() && ! mute)
                    continue;
                saved.push_back ({ i, SavedLane { lane.pts, lane.flPts, lane.fl, mute } });
            }
        }

        juce::ValueTree lanes (kAutoRec);
        lanes.setProperty (kRead, rec.read.load(), nullptr);
        lanes.setProperty (kPointsVersion, kPointsVersionNow, nullptr);

        for (const auto& [index, lane] : saved)
        {
            juce::ValueTree child (kLane);
            child.setProperty (kId, rec.lanes[index].param->getParameterID(), nullptr);
            child.setProperty (kPoints, pointsText (lane.pts), nullptr);
            if (! lane.flPts.empty())
            {
                child.setProperty (kClipPoints, pointsText (lane.flPts), nullptr);
                child.setProperty (kFollowsClip, lane.fl, nullptr);
            }
            if (lane.flMute)
                child.setProperty (kClipMute, true, nullptr);
            lanes.appendChild (child, nullptr);
        }

        // What an earlier restore left behind is replaced by the lanes as they are
        // now; all of it, as a stale second child would be read by the next restore.
        for (auto old = state.getChildWithName (kAutoRec); old.isValid(); old = state.getChildWithName (kAutoRec))
            state.removeChild (old, nullptr);
        state.appendChild (lanes, nullptr);
    }

    writeTree (state, destData);
}

void BrimletProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    {
        // The restore's parameter writes are the plug-in's own, not moves to record.
        const juce::ScopedValueSetter<bool> ownWrites (AutoRec::inPlayback, true);
        if (! restoreTree (data, sizeInBytes) || autoRec == nullptr)
            return;
    }

    auto& rec = *autoRec;
    const auto saved = params->state.getChildWithName (kAutoRec);

    // Every lane is read before the lock is taken; under it the lanes only swap.
    std::vector<SavedLane> restored (rec.lanes.size());
    const int pointsVersion = pelto::NumberText::toInt (saved.getProperty (kPointsVersion), 1);

    for (const auto& child : saved)
    {
        const auto id = child.getProperty (kId).toString();
        for (size_t i = 0; i < rec.lanes.size(); ++i)
        {
            if (! rec.lanes[i].tracked || rec.lanes[i].param->getParameterID() != id)
                continue;

            auto& lane = restored[i];
            lane.flMute = pelto::NumberText::toFlag (child.getProperty (kClipMute), false);
            lane.pts = pointsFrom (child.getProperty (kPoints), pointsVersion);
            lane.flPts = pointsFrom (child.getProperty (kClipPoints), pointsVersion);
            lane.fl = ! lane.flPts.empty() && pelto::NumberText::toFlag (child.getProperty (kFollowsClip), true);
        }
    }

    const juce::SpinLock::ScopedLockType sl (rec.lock);
    bool anyPoints = false;
    for (size_t i = 0; i < rec.lanes.size(); ++i)
    {
        auto& lane = rec.lanes[i];
        lane.pts = std::move (restored[i].pts);
        lane.flPts = std::move (restored[i].flPts);
        lane.fl = restored[i].fl;
        lane.listed = false;
        rec.flActive[i] = restored[i].fl;
        rec.flMute[i] = restored[i].flMute;
        anyPoints = anyPoints || ! lane.pts.empty();
    }

    if (saved.isValid())
        rec.read = pelto::NumberText::toFlag (saved.getProperty (kRead), true);
    rec.hasData = anyPoints;
    ++rec.version;
}
