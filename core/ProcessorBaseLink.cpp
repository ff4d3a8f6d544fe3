#include "core/ProcessorBase.h"

#include "core/Link.h"
#include "core/Shown.h"

#include <cmath>

namespace pelto
{
void ProcessorBase::nameOwnLinkSlot() noexcept
{
    auto& b = link::bus();
    const int slot = linkSlot.load();
    if (slot >= 0 && b.ownerOf (slot) == instanceId)
        b.setName (slot, linkName, linkKind());
}

void ProcessorBase::prepareLink()
{
    auto& b = link::bus();
    if (linkSlot.load() < 0)
        linkSlot = b.claim (instanceId);

    // The names are shared with the host's track callbacks and the window;
    // the audio thread reads the key source, and only ever tries the lock.
    const juce::SpinLock::ScopedLockType lock (keyLock);

    // A name given earlier, by the track or a previous preparation, stays;
    // but one built while no slot was free names the slot claimed now.
    const auto builtName = [this] (int slot) { return shortProductName() + " " + juce::String (slot + 1); };
    if (linkName.isEmpty() || (linkName == builtName (-1) && linkSlot.load() >= 0))
        linkName = builtName (linkSlot.load());
    nameOwnLinkSlot();

    keySource = params != nullptr ? params->state.getProperty ("key_source").toString() : juce::String();
    keyNamed = keySource.isNotEmpty();
    keySlot = keyNamed.load() ? b.findByName (keySource, linkSlot.load()) : -1;
}

void ProcessorBase::publishLink (const float* samples, int numSamples, int startInBlock) noexcept
{
    const int slot = linkSlot.load();
    if (slot < 0 || numSamples <= 0)
        return;

    std::optional<int64_t> position;
    if (isPlaying)
        position = samplePos + startInBlock;

    // Taken over while the host left us silent for 3 s: the slot is the other
    // instance's now; the next preparation claims a new one.
    if (! link::bus().publish (slot, instanceId, samples, numSamples, position))
        linkSlot = -1;
}

int64_t ProcessorBase::keyLagSamples() const noexcept
{
    const double beatsPerMinute = tempo.load();
    const auto usable = [] (double v) { return std::isfinite (v) && v > 0.0; };
    if (! usable (beatsPerMinute) || ! usable (sampleRate) || ! usable (barBeats))
        return 0;

    const double lag = sampleRate * 60.0 / beatsPerMinute * barBeats;
    constexpr double longest = 1.0e15; // far beyond the ring, and safe to convert
    return std::isfinite (lag) ? (int64_t) std::min (lag, longest) : 0;
}

void ProcessorBase::readKeySource (int numSamples) noexcept
{
    if (keyBlocks == 63)
    {
        keyBlocks = 0;
        if (keyLock.tryEnter())
        {
            if (keySlot.load() < 0 && keySource.isNotEmpty())
                keySlot = link::findByName (keySource, linkSlot.load());
            keyLock.exit();
        }
    }
    else
    {
        ++keyBlocks;
    }

    float keyMax = 0.0f;
    const int source = keySlot.load();
    if (source < 0)
    {
        show (keyStatus, 0);
    }
    else
    {
        auto& b = link::bus();
        const auto lag = keyLagSamples();
        const auto now = b.nowMs();
        for (int i = 0; i < numSamples; ++i)
            keyMax = std::max (keyMax, b.read (source, isPlaying ? samplePos + i : -1, lag, now));
        show (keyStatus, 2);
    }
    show (keyLevel, std::max (keyMax, 0.85f * keyLevel.load()));
}

void ProcessorBase::updateTrackProperties (const TrackProperties& properties)
{
    const auto& track = properties.name;
    if (track.isEmpty())
        return;

    setDiagName ((track + " / " + productName).toRawUTF8());
    const juce::SpinLock::ScopedLockType lock (keyLock);
    linkName = track + juce::String::fromUTF8 (" \xc2\xb7 ") + shortProductName();
    nameOwnLinkSlot();
}
} // namespace pelto
