#pragma once

#include <cstddef>
#include <cstdint>

namespace pelto::link
{
// The bytes every instance of the maker's plug-ins of one user shares, in any
// host and any version of the framework: nothing here may move.
constexpr uint32_t kMagic = 0x54415256; // 'TARV'
constexpr uint32_t kVersion = 2;
constexpr int kSlotCount = 24;
constexpr int kNameBytes = 64;
constexpr int kRingSize = 16384;
constexpr int kGroupSamples = 32;

/** A heartbeat this old or older marks a slot whose owner has gone. */
constexpr int64_t kStaleMs = 3000;

/** A heartbeat further ahead of the reader's clock than this was written by
    no live owner (clocks of one machine agree to well within it): the slot
    counts as stale too, so a bad writer cannot keep it for good. */
constexpr int64_t kAheadMs = 5000;

/** Groups readable behind the newest one; the 63 entries next in line for
    writing are never read, so a reader never sees a group being overwritten. */
constexpr int64_t kReadableBehind = 16320;

struct Header
{
    uint32_t magic;
    uint32_t version;
};

struct Slot
{
    int64_t heartbeat; // wall-clock ms of the owner's last claim or publish
    int64_t owner;     // instance id, 0 = free
    int64_t writePos;  // newest group written, -1 = none yet
    int32_t kind;
    char name[kNameBytes]; // UTF-8, zero-terminated
    float ring[kRingSize]; // peak of group g at g mod kRingSize
    int32_t trailer[3];    // -1, 0, 0 on claim
};

struct Layout
{
    Header header;
    Slot slots[kSlotCount];
};

static_assert (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the shared bytes are little-endian");
static_assert (sizeof (float) == 4);
static_assert (sizeof (Header) == 8);
static_assert (offsetof (Slot, heartbeat) == 0);
static_assert (offsetof (Slot, owner) == 8);
static_assert (offsetof (Slot, writePos) == 16);
static_assert (offsetof (Slot, kind) == 24);
static_assert (offsetof (Slot, name) == 28);
static_assert (offsetof (Slot, ring) == 92);
static_assert (offsetof (Slot, trailer) == 65628);
static_assert (sizeof (Slot) == 65640);
static_assert (offsetof (Layout, slots) == 8);
static_assert (sizeof (Layout) == 1575368);
static_assert ((kRingSize & (kRingSize - 1)) == 0, "ring indices are masked");
} // namespace pelto::link
