#pragma once

#include "core/Clock.h"
#include "core/LinkLayout.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace pelto::link
{
/** One mapping of the link bus's shared-memory object and the operations on
    its slots. Without a mapping every operation does nothing: writes are
    dropped, reads give 0 or -1. No operation allocates or waits. */
class Bus
{
public:
    /** Opens (or creates) the object. `removeWhenClosed` is for test objects,
        which must not outlive the test process. */
    explicit Bus (std::string objectName, const Clock& clock = Clock::system(), bool removeWhenClosed = false);
    ~Bus();

    Bus (const Bus&) = delete;
    Bus& operator= (const Bus&) = delete;

    /** "/TarvenLink_v2_" followed by the user's numeric id. */
    static std::string userObjectName();

    bool isMapped() const noexcept { return layout != nullptr; }
    const std::string& objectName() const noexcept { return name; }

    /** The slot `owner` holds already, else a free or stale one taken over and
        initialised; -1 when the bus is full or missing. */
    int claim (int64_t owner) noexcept;

    /** Gives the slot back when `owner` still holds it. */
    bool release (int slot, int64_t owner) noexcept;

    /** Writes a slot's name (at most 40 characters in 63 bytes) and kind. */
    void setName (int slot, const juce::String& text, int kind) noexcept;

    /** Refreshes the heartbeat and stores one peak per 32-sample group of the
        host timeline, starting at `hostPosition` or, without one, right after
        the last group written. False, writing nothing, when `owner` no longer
        holds the slot. */
    bool publish (int slot, int64_t owner, const float* samples, int numSamples,
                  std::optional<int64_t> hostPosition) noexcept;

    /** The peak of the group at `position` (samples; negative = the newest),
        looked back by `lag` samples when the reader is ahead of the writer. */
    float read (int slot, long long position, long long lag) const noexcept;

    /** The same, with the wall clock already read: a reader taking a whole
        block of positions looks at the clock once, not once per sample. */
    float read (int slot, long long position, long long lag, int64_t nowMs) const noexcept;

    /** The bus's wall clock in milliseconds. */
    int64_t nowMs() const noexcept { return clock.wallMs(); }

    /** The first live slot other than `except` whose name is `text`; -1 for none. */
    int findByName (const juce::String& text, int except) const noexcept;

    // What a slot holds, for lists of sources and for tests.
    int64_t ownerOf (int slot) const noexcept;
    int64_t heartbeatOf (int slot) const noexcept;
    int kindOf (int slot) const noexcept;
    bool isLive (int slot) const noexcept;
    /** The slot's name when it is well-formed UTF-8 within its field, else empty. */
    juce::String nameOf (int slot) const;

private:
    Slot* slotAt (int slot) const noexcept;
    bool isStale (const Slot&, int64_t now) const noexcept;

    const std::string name;
    const Clock& clock;
    const bool removeWhenDone;
    Layout* layout = nullptr;
};
} // namespace pelto::link
