// The link bus on an object of its own: the shared bytes other instances
// read, claims and stale slots, publishing and reading the envelope, names.

#include "core/LinkBus.h"
#include "support/AllocationCounter.h"
#include "support/ManualClock.h"
#include "support/ScratchShm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <unistd.h>
#include <vector>

using pelto::link::Bus;
using testing_support::ManualClock;
using testing_support::ScratchShm;

namespace
{
// An 8-byte header plus 24 slots: 8 + 24 * 65640 = 1575368.
constexpr size_t kObjectBytes = 1575368;
// A slot is 92 bytes of fields, 16384 four-byte ring entries and three int32 values: 92 + 65536 +
// 12 = 65640, which puts the three at 65628, 65632 and 65636.
constexpr size_t kSlotBytes = 65640;
// The fields before the ring are heartbeat at 0, owner at 8, write position at 16, kind at 24 and
// a 64-byte name at 28; 28 + 64 = 92.
constexpr size_t kRingOffset = 92;
// A power of two, so `group & (kRing - 1)` gives the ring entry for negative groups too: -4 lands
// on 16380.
constexpr int64_t kRing = 16384;

// These offsets are spelled out rather than taken from the bus's own types, so a change to the
// shared layout fails here instead of moving along with the code. Slot 1 starts at 8 + 65640 =
// 65648.
size_t slotOffset (int slot) { return 8 + (size_t) slot * kSlotBytes; }
size_t ringOffset (int slot, int64_t entry) { return slotOffset (slot) + kRingOffset + 4 * (size_t) entry; }

template <typename T>
T peek (const unsigned char* base, size_t offset)
{
    // Copying the bytes reads a T out of raw shared memory without alignment or aliasing trouble.
    T v;
    std::memcpy (&v, base + offset, sizeof v);
    return v;
}

template <typename T>
void poke (unsigned char* base, size_t offset, T v)
{
    // The number of bytes written is the size of the deduced T, so the caller's argument type has
    // to match the field: an int passed for a heartbeat would set only half of it.
    std::memcpy (base + offset, &v, sizeof v);
}

// Each test gets its own object and a clock that moves only when told to, so ages can be checked
// to the millisecond. The bus is a local of the test body and is therefore gone before the object
// and clock it was opened on.
class LinkBus : public ::testing::Test
{
protected:
    std::unique_ptr<Bus> open() { return std::make_unique<Bus> (object.name(), clock); }

    /** One block whose every 32-sample group of the timeline holds `peak`. */
    void publishGroups (Bus& bus, int slot, int64_t owner, int64_t firstGroup, int groups, float peak)
    {
        // Position and length are both multiples of 32, so no group is left partly filled. The
        // ASSERT returns from this helper only; the calling test carries on after a failure.
        const std::vector<float> block ((size_t) groups * 32, peak);
        ASSERT_TRUE (bus.publish (slot, owner, block.data(), (int) block.size(), firstGroup * 32));
    }

    ScratchShm object;
    ManualClock clock;
};
} // namespace

TEST_F (LinkBus, NewObjectHoldsTheSharedLayout)
{
    auto bus = open();
    ASSERT_TRUE (bus->isMapped());

    unsigned mode = 0, uid = 0;
    size_t size = 0;
    ASSERT_TRUE (object.describe (mode, size, uid));
    // Owner-only access is also what the bus demands of an object that exists already, so a looser
    // mode here would make the next instance refuse it.
    EXPECT_EQ (mode, 0600u);
    EXPECT_EQ (size, kObjectBytes);
    EXPECT_EQ (uid, (unsigned) ::geteuid());

    auto* raw = object.map();
    ASSERT_NE (raw, nullptr);
    const unsigned char magic[] = { 'V', 'R', 'A', 'T' }; // 0x54415256 little-endian
    EXPECT_EQ (std::memcmp (raw, magic, 4), 0);
    EXPECT_EQ (peek<uint32_t> (raw, 4), 2u);
    size_t nonZero = 0;
    // Past the magic and version a new object is all zeros, and owner 0 is what marks a slot as
    // free.
    for (size_t i = 8; i < kObjectBytes; ++i)
        nonZero += raw[i] != 0;
    EXPECT_EQ (nonZero, 0u);

    // Both 32-bit halves are non-zero and differ, so an owner cut to 32 bits on its way to the
    // object would show.
    const int64_t owner = 0x123456789abcdef1;
    ASSERT_EQ (bus->claim (owner), 0);
    bus->setName (0, "Lead Vox", 1);
    publishGroups (*bus, 0, owner, 2, 2, 0.5f);

    const auto s = slotOffset (0);
    EXPECT_EQ (peek<int64_t> (raw, s + 0), clock.wallMs());
    EXPECT_EQ (peek<int64_t> (raw, s + 8), owner);
    // Two groups from group 2 on are groups 2 and 3. The write position names the last group
    // written, not the next one to write.
    EXPECT_EQ (peek<int64_t> (raw, s + 16), 3);
    EXPECT_EQ (peek<int32_t> (raw, s + 24), 1);
    EXPECT_STREQ (reinterpret_cast<const char*> (raw + s + 28), "Lead Vox");
    EXPECT_EQ (peek<float> (raw, ringOffset (0, 2)), 0.5f);
    EXPECT_EQ (peek<float> (raw, ringOffset (0, 3)), 0.5f);
    // This field was zero in the new object and holds -1 once the slot is in use, so a claimed
    // slot is not simply a zeroed one.
    EXPECT_EQ (peek<int32_t> (raw, s + 65628), -1);
    EXPECT_EQ (peek<int32_t> (raw, s + 65632), 0);
    EXPECT_EQ (peek<int32_t> (raw, s + 65636), 0);
}

TEST_F (LinkBus, ExistingObjectIsUsedOnlyWhenPrivateAndLargeEnough)
{
    // `used` is whether the bus maps the object at all; `wiped` is whether it then starts it
    // afresh, which happens only for a foreign magic.
    struct Case
    {
        const char* what;
        unsigned mode;
        size_t size;
        uint32_t magic;
        bool used;
        bool wiped;
    };
    const Case cases[] = {
        { "foreign magic", 0600, kObjectBytes, 0xdeadbeef, true, true },
        { "our magic, another version", 0600, kObjectBytes, 0x54415256, true, false },
        { "larger than needed", 0600, kObjectBytes + 4096, 0x54415256, true, false },
        { "too small", 0600, kObjectBytes - 1, 0x54415256, false, false },
        { "group may read", 0640, kObjectBytes, 0x54415256, false, false },
        { "group may write", 0620, kObjectBytes, 0x54415256, false, false },
        { "others may read", 0604, kObjectBytes, 0x54415256, false, false },
        { "others may write", 0602, kObjectBytes, 0x54415256, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh object for each case, since a wiped one would carry its new header into the
        // next.
        ScratchShm planted;
        ASSERT_TRUE (planted.create (c.mode, c.size));
        auto* raw = planted.map();
        ASSERT_NE (raw, nullptr);
        poke<uint32_t> (raw, 0, c.magic);
        // Version 7 differs from the 2 the bus writes itself, so the header shows whether it was
        // rewritten.
        poke<uint32_t> (raw, 4, 7);
        // An owner and a ring entry deep in slot 5 tell a full wipe from one that resets the
        // header alone.
        poke<int64_t> (raw, slotOffset (5) + 8, 77);
        poke<float> (raw, ringOffset (5, 9), 0.25f);

        Bus bus (planted.name(), clock);
        EXPECT_EQ (bus.isMapped(), c.used);

        // An object that is refused must keep its planted bytes just as one that is joined does;
        // only the foreign magic leads to zeros and version 2.
        const bool cleared = c.used && c.wiped;
        EXPECT_EQ (peek<uint32_t> (raw, 0), cleared ? 0x54415256u : c.magic);
        EXPECT_EQ (peek<uint32_t> (raw, 4), cleared ? 2u : 7u);
        EXPECT_EQ (peek<int64_t> (raw, slotOffset (5) + 8), cleared ? 0 : 77);
        EXPECT_EQ (peek<float> (raw, ringOffset (5, 9)), cleared ? 0.0f : 0.25f);

        if (! c.used)
        {
            // Off the bus: every operation does nothing.
            const float block[64] = { 0.5f };
            EXPECT_EQ (bus.claim (11), -1);
            // Owner 77 is the one planted in slot 5, so an owner check alone would not turn this
            // call down; the missing mapping has to.
            EXPECT_FALSE (bus.publish (5, 77, block, 64, 0));
            bus.setName (5, "Planted", 1);
            EXPECT_EQ (bus.read (5, -1, 0), 0.0f);
            EXPECT_EQ (bus.findByName ("Planted", -1), -1);
            EXPECT_FALSE (bus.release (5, 77));
            EXPECT_EQ (peek<int64_t> (raw, slotOffset (5) + 8), 77);
        }
    }
}

TEST_F (LinkBus, ObjectOfAnotherUserIsRefused)
{
    // Only a privileged process can give the object to another user, so without root there is
    // nothing to test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing the object's owner needs root";

    ASSERT_TRUE (object.create (0600, kObjectBytes));
    auto* raw = object.map();
    ASSERT_NE (raw, nullptr);
    poke<uint32_t> (raw, 0, 0x54415256);
    // Mode, size and magic are all acceptable, and root could open the object whoever owns it. The
    // refusal therefore has to come from comparing owners.
    ASSERT_TRUE (object.chown (65534));

    Bus bus (object.name(), clock);
    EXPECT_FALSE (bus.isMapped());
    EXPECT_EQ (bus.claim (11), -1);
}

TEST_F (LinkBus, EachOwnerHoldsOneSlot)
{
    auto bus = open();
    // Claims hand out the lowest free slot, so owner 101 + 2 * i gets slot i; slot 3 belongs to
    // 107.
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ (bus->claim (101 + 2 * i), i);
    EXPECT_EQ (bus->claim (999), -1) << "a full bus leaves the newcomer without a slot";

    // Claiming again finds the slot held already, contents unchanged, even
    // when a free slot comes first.
    bus->setName (3, "Kept", 0);
    ASSERT_TRUE (bus->release (0, 101));
    EXPECT_EQ (bus->claim (107), 3);
    EXPECT_EQ (bus->nameOf (3), "Kept");

    // Slot 0 was still free, because 107 got its own slot back instead of moving into it.
    EXPECT_EQ (bus->claim (999), 0);
}

TEST_F (LinkBus, StaleSlotIsTakenOverAtThreeSeconds)
{
    auto bus = open();
    ASSERT_EQ (bus->claim (11), 0);
    bus->setName (0, "Gone", 0);
    publishGroups (*bus, 0, 11, 0, 4, 0.5f);

    // A slot lives while its heartbeat is less than 3000 ms old: 2999 is live, and the single
    // millisecond added below makes it stale for liveness, lookup, reading and claiming alike.
    clock.advanceWallMs (2999);
    EXPECT_TRUE (bus->isLive (0));
    EXPECT_EQ (bus->findByName ("Gone", -1), 0);
    EXPECT_EQ (bus->read (0, -1, 0), 0.5f);
    EXPECT_EQ (bus->claim (13), 1) << "at 2,999 ms the slot is still its owner's";

    clock.advanceWallMs (1);
    EXPECT_FALSE (bus->isLive (0));
    EXPECT_EQ (bus->findByName ("Gone", -1), -1);
    EXPECT_EQ (bus->read (0, -1, 0), 0.0f);
    // Slot 1, claimed a millisecond ago, is still live; slot 0 is the first one to be had.
    EXPECT_EQ (bus->claim (15), 0);

    EXPECT_EQ (bus->ownerOf (0), 15);
    EXPECT_EQ (bus->heartbeatOf (0), clock.wallMs());
    // A takeover clears the previous owner's name and envelope, so listeners cannot take the old
    // 0.5 for the new owner's level.
    EXPECT_EQ (bus->nameOf (0), "");
    EXPECT_EQ (bus->read (0, -1, 0), 0.0f) << "nothing written yet";

    // The old owner comes back: it must not write into the new owner's slot.
    const float loud[32] = { 1.0f, 1.0f };
    EXPECT_FALSE (bus->publish (0, 11, loud, 32, 0));
    publishGroups (*bus, 0, 15, 0, 1, 0.25f);
    // Exactly 0.25 shows that neither the refused 1.0 nor the earlier 0.5 was merged into group 0.
    EXPECT_EQ (bus->read (0, 0, 0), 0.25f);
}

// A heartbeat far ahead of the clock is no owner's either: one bad writer
// must not keep every slot from every instance until the object is removed.
TEST_F (LinkBus, HeartbeatFarInTheFutureIsStale)
{
    auto bus = open();
    auto* raw = object.map();
    ASSERT_NE (raw, nullptr);

    const int64_t now = clock.wallMs();
    const int64_t yearAhead = now + 365LL * 24 * 3600 * 1000;
    // All 24 slots are filled, so the later claim can only succeed by taking over one of them.
    for (int i = 0; i < 24; ++i)
    {
        ASSERT_EQ (bus->claim (101 + 2 * i), i);
        bus->setName (i, "Squat", 0);
        publishGroups (*bus, i, 101 + 2 * i, 0, 1, 0.5f);
    }
    // Even slots get a heartbeat a year ahead, odd ones the largest int64, where adding the
    // timeout to the heartbeat would overflow.
    for (int i = 0; i < 24; ++i)
        poke (raw, slotOffset (i), i % 2 == 0 ? yearAhead : std::numeric_limits<int64_t>::max());
    EXPECT_FALSE (bus->isLive (0));
    EXPECT_FALSE (bus->isLive (1));
    EXPECT_EQ (bus->findByName ("Squat", -1), -1);
    EXPECT_EQ (bus->read (0, 0, 0), 0.0f);
    EXPECT_EQ (bus->read (1, 0, 0), 0.0f);

    // Which slot is taken is left open; what counts is that its owner and heartbeat are replaced,
    // the latter by the current time.
    const int taken = bus->claim (999);
    ASSERT_GE (taken, 0) << "a squatted bus leaves the newcomer a slot";
    EXPECT_EQ (bus->ownerOf (taken), 999);
    EXPECT_EQ (bus->heartbeatOf (taken), now);

    // A clock a little behind another process's is no squatter: a few
    // seconds ahead, the slot is still its owner's.
    for (const auto& [ahead, live] : { std::pair { 5000, true }, std::pair { 5001, false } })
    {
        // The sum with `now` is an int64_t, so poke writes all eight bytes of the heartbeat.
        poke (raw, slotOffset (taken), now + ahead);
        EXPECT_EQ (bus->isLive (taken), live) << ahead << " ms ahead";
    }
}

TEST_F (LinkBus, ReleaseNeedsTheOwner)
{
    auto bus = open();
    ASSERT_EQ (bus->claim (11), 0);
    bus->setName (0, "Mine", 0);

    EXPECT_FALSE (bus->release (0, 13));
    EXPECT_EQ (bus->ownerOf (0), 11);
    EXPECT_TRUE (bus->release (0, 11));
    EXPECT_EQ (bus->ownerOf (0), 0);
    // The first release set the owner to 0, so 11 no longer matches and a second release is
    // refused.
    EXPECT_FALSE (bus->release (0, 11));
    EXPECT_EQ (bus->nameOf (0), "Mine") << "the next claimer re-initialises";
}

TEST_F (LinkBus, PublishPlacesOnePeakPerGroupOfTheTimeline)
{
    auto bus = open();
    ASSERT_EQ (bus->claim (11), 0);

    // Group 0 begun by an earlier block.
    std::vector<float> first (30, 0.0f);
    // Group 0 covers samples 0 to 31; this block stops at 29 and leaves its last two samples to
    // the next.
    first[4] = 0.6f;
    ASSERT_TRUE (bus->publish (0, 11, first.data(), 30, 0));

    // 100 samples at 30: groups 0 (30-31), 1, 2, 3 and 4 (128-129).
    std::vector<float> block (100, 0.0f);
    block[1] = 0.1f;   // 31
    block[20] = 0.2f;  // 50
    block[40] = -0.3f; // 70
    block[97] = 0.4f;  // 127
    block[98] = 0.05f; // 128
    // The block fills the rest of group 0, where its 0.1 must not lower the stored 0.6. Samples
    // 127 and 128 lie on either side of a boundary, so a split one sample off would put 0.4 into
    // group 4.
    ASSERT_TRUE (bus->publish (0, 11, block.data(), 100, 30));

    // Group 2 reads 0.3 for a sample of -0.3: a peak is a magnitude.
    const float expected[] = { 0.6f, 0.2f, 0.3f, 0.4f, 0.05f };
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ (bus->read (0, g * 32, 0), expected[g]) << "group " << g;

    // A following block at 130 merges into group 4.
    const float quiet[10] = { 0.01f };
    // Samples 130 to 139 all lie in group 4, whose 0.05 outlasts the quieter 0.01, and the newest
    // group stays the same.
    ASSERT_TRUE (bus->publish (0, 11, quiet, 10, 130));
    EXPECT_EQ (bus->read (0, 4 * 32, 0), 0.05f);
    EXPECT_EQ (bus->read (0, -1, 0), 0.05f);
}

TEST_F (LinkBus, WithoutHostPositionBlocksFollowTheLastGroup)
{
    auto bus = open();
    ASSERT_EQ (bus->claim (11), 0);

    for (int b = 0; b < 3; ++b)
    {
        // 48 samples are one and a half groups. The second block starts at group 2, not at sample
        // 48 inside group 1, so groups 0 to 5 hold 0.1, 0.1, 0.2, 0.2, 0.3, 0.3.
        const std::vector<float> block (48, 0.1f * (float) (b + 1));
        ASSERT_TRUE (bus->publish (0, 11, block.data(), 48, std::nullopt));
    }
    // Each 48-sample block starts a fresh group: 0-1, 2-3, 4-5.
    for (int g = 0; g < 6; ++g)
        EXPECT_FLOAT_EQ (bus->read (0, g * 32, 0), 0.1f * (float) (g / 2 + 1)) << "group " << g;
}

TEST_F (LinkBus, PrerollAndRingWrapWriteOnlyIntoTheRing)
{
    auto bus = open();
    // Slots 0 and 2 border the slot under test, so a write before or past its ring would land in a
    // neighbour with known contents.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ (bus->claim (11 + 2 * i), i);
    bus->setName (0, "Before", 0);
    bus->setName (1, "Middle", 0);
    bus->setName (2, "After", 0);
    publishGroups (*bus, 0, 11, 0, 64, 0.125f);
    publishGroups (*bus, 2, 15, 0, 64, 0.125f);

    auto* raw = object.map();
    ASSERT_NE (raw, nullptr);

    // Groups are found by rounding down, not towards zero: samples -100 to 99 run from group -4 to
    // 3, where plain division would start at -3.
    struct Case
    {
        int64_t position;
        int samples;
        int64_t firstGroup, lastGroup;
    };
    const Case cases[] = {
        { -100, 200, -4, 3 },                          // pre-roll into the song start
        { -kRing * 32 - 5, 64, -kRing - 1, -kRing + 1 }, // far before the song start
        { 16383 * 32 + 10, 100, 16383, 16386 },         // across the ring's end
        { int64_t (3) << 40, 40, (int64_t (3) << 40) / 32, (int64_t (3) << 40) / 32 + 1 },
    };

    float value = 0.5f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        // The whole object is copied, so the comparison below also covers the header and all other
        // slots.
        const std::vector<unsigned char> before (raw, raw + kObjectBytes);
        const std::vector<float> block ((size_t) c.samples, value);
        ASSERT_TRUE (bus->publish (1, 13, block.data(), c.samples, c.position));

        // Only slot 1's heartbeat, write position and ring entries of the
        // groups written may change.
        std::vector<bool> mayChange (kObjectBytes, false);
        // Bytes 0-7 are the heartbeat and 16-23 the write position; the owner between them, at
        // 8-15, must stay as it is.
        for (size_t i = 0; i < 8; ++i)
            mayChange[slotOffset (1) + i] = mayChange[slotOffset (1) + 16 + i] = true;
        // Across the ring's end, groups 16383 to 16386 use entries 16383, 0, 1 and 2.
        for (auto g = c.firstGroup; g <= c.lastGroup; ++g)
            for (size_t i = 0; i < 4; ++i)
                mayChange[ringOffset (1, g & (kRing - 1)) + i] = true;

        size_t strayBytes = 0;
        for (size_t i = 0; i < kObjectBytes; ++i)
            strayBytes += ! mayChange[i] && raw[i] != before[i];
        EXPECT_EQ (strayBytes, 0u);

        for (auto g = c.firstGroup; g <= c.lastGroup; ++g)
            EXPECT_EQ (peek<float> (raw, ringOffset (1, g & (kRing - 1))), value) << "group " << g;
        // The write position follows the latest block even backwards: after the first case it is
        // 3, after the second -16383.
        EXPECT_EQ (peek<int64_t> (raw, slotOffset (1) + 16), c.lastGroup);
        // Position -1 asks for the newest group, so groups before the song start are checked in
        // the ring above and not through read.
        if (c.lastGroup >= 0)
        {
            EXPECT_EQ (bus->read (1, c.lastGroup * 32, 0), value);
        }

        // The cases share ring entries, such as 0 and 1. A new value each time keeps an entry left
        // by an earlier case from passing for one just written.
        value += 0.1f;
    }
    EXPECT_EQ (bus->nameOf (0), "Before");
    EXPECT_EQ (bus->nameOf (1), "Middle");
    EXPECT_EQ (bus->nameOf (2), "After");
}

TEST_F (LinkBus, ReadsStayInsideTheReadableWindow)
{
    auto bus = open();
    ASSERT_EQ (bus->claim (11), 0);

    // Group -800 from pre-roll, then groups 0..99, then far ahead 3679, 3680
    // and the newest, 20000.
    publishGroups (*bus, 0, 11, -800, 1, 0.7f);
    // Group 90 alone holds 0.3, so a lagged read that lands one group off is noticed.
    std::vector<float> song (100 * 32, 0.25f);
    song[90 * 32 + 7] = 0.3f;
    ASSERT_TRUE (bus->publish (0, 11, song.data(), (int) song.size(), 0));

    struct Read
    {
        const char* what;
        long long position, lag;
        float expected;
    };
    // The lag is taken off the position first: 150 - 60 = 90 finds the 0.3, and 200 - 1000 = -800
    // the pre-roll's 0.7. A result ahead of group 99 or before the window falls back to the newest
    // group, and the extreme values must end there too.
    const Read early[] = {
        { "aligned", 50 * 32, 0, 0.25f },
        { "newest", -1, 0, 0.25f },
        { "ahead of the writer, no lag", 500 * 32, 0, 0.25f },
        { "ahead, looked back by the lag", 150 * 32, 60 * 32, 0.3f },
        { "looked back into the pre-roll", 200 * 32, 1000 * 32, 0.7f },
        { "looked back before the window", 200 * 32, 20000 * 32, 0.25f },
        { "lag landing ahead of the writer", 200 * 32, 32, 0.25f },
        { "enormous lag", 200 * 32, 0x7fffffffffffffffLL, 0.25f },
        { "enormous position", 0x7fffffffffffffffLL, 0, 0.25f },
    };
    for (const auto& r : early)
        EXPECT_EQ (bus->read (0, r.position, r.lag), r.expected) << r.what;

    publishGroups (*bus, 0, 11, 3679, 1, 0.44f);
    publishGroups (*bus, 0, 11, 3680, 1, 0.33f);
    publishGroups (*bus, 0, 11, 20000, 1, 0.9f);
    // With 20000 the newest, group 3680 lies 16320 back and is readable; 3679 is one too far and
    // yields the newest 0.9, although its 0.44 is still in the ring. The window is thus 63 groups
    // short of the full 16384, which keeps readers away from entries about to be overwritten.
    const Read late[] = {
        { "oldest readable group", 3680 * 32, 0, 0.33f },
        { "next in line for writing", 3679 * 32, 0, 0.9f },
        { "far behind the writer", 50 * 32, 0, 0.9f },
    };
    for (const auto& r : late)
        EXPECT_EQ (bus->read (0, r.position, r.lag), r.expected) << r.what;

    // Slots run from 0 to 23; an index on either side of that reads as silence instead of reaching
    // outside the slots.
    EXPECT_EQ (bus->read (-1, -1, 0), 0.0f);
    EXPECT_EQ (bus->read (24, -1, 0), 0.0f);
    EXPECT_EQ (bus->read (1, -1, 0), 0.0f) << "a free slot";
}

// A group's peak is its loudest sample wherever it lies, a NaN among the
// samples passed over rather than taken or spreading.
TEST_F (LinkBus, PublishedPeakIsTheLoudestSampleNaNsPassedOver)
{
    auto bus = open();
    ASSERT_EQ (bus->claim (11), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The positions put the loudest sample at the start, in the middle, in the two samples left
    // when 30 are taken in fours (28 and 29), and in the second block (30 and 31).
    for (const int loudAt : { 0, 3, 5, 29, 30, 31 })
    {
        std::vector<float> group (32, 0.125f);
        group[(size_t) ((loudAt + 7) % 32)] = nan;
        group[24] = nan;   // in the last four the vector steps take
        // Written after the NaNs so that it would win a shared index; being negative, it also
        // checks that the magnitude is taken.
        group[(size_t) loudAt] = -0.75f;
        ASSERT_TRUE (bus->publish (0, 11, group.data(), 30, 0));   // samples 30 and 31 are the next block's
        ASSERT_TRUE (bus->publish (0, 11, group.data() + 30, 2, 30));
        EXPECT_EQ (bus->read (0, 0, 0), 0.75f) << "loudest at " << loudAt;
        bus->release (0, 11);   // claimed again, the slot's next block starts its group afresh
        ASSERT_EQ (bus->claim (11), 0);
    }
}

// Levels another process left in a ring are read as levels: what is not a
// finite number counts as silence, and no level is louder than +60 dBFS.
TEST_F (LinkBus, ForeignLevelsAreReadFiniteAndBounded)
{
    auto bus = open();
    auto* raw = object.map();
    ASSERT_NE (raw, nullptr);
    ASSERT_EQ (bus->claim (11), 0);
    publishGroups (*bus, 0, 11, 0, 8, 0.5f);

    const float inf = std::numeric_limits<float>::infinity();
    // Peaks are magnitudes, so a stored -0.5 is no level and reads as 0. The limit of +60 dBFS is
    // a factor of 10^(60/20) = 1000; 999 passes unchanged, so levels are capped and not scaled.
    const std::pair<float, float> cases[] = {
        { inf, 0.0f },       { -inf, 0.0f },     { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { -0.5f, 0.0f },     { 1.0e30f, 1000.0f }, { std::numeric_limits<float>::max(), 1000.0f },
        { 999.0f, 999.0f },  { 0.25f, 0.25f },
    };
    for (const auto& [stored, read] : cases)
    {
        // Written straight into the ring, because publish takes magnitudes and could not store a
        // negative level.
        poke (raw, ringOffset (0, 3), stored);
        EXPECT_EQ (bus->read (0, 3 * 32, 0), read) << stored;
        EXPECT_EQ (bus->read (0, 4 * 32, 0), 0.5f) << "the neighbour of " << stored;
    }
}

TEST_F (LinkBus, NamesAreCutWholeAndMatchedWhole)
{
    auto bus = open();
    ASSERT_EQ (bus->claim (11), 0);
    ASSERT_EQ (bus->claim (13), 1);

    const auto eAcute = juce::String::fromUTF8 ("\xc3\xa9");
    struct Case
    {
        juce::String name, stored;
    };
    // Two limits apply: 40 characters, and what fits the 64-byte field. Fifty letters are cut to
    // 40; of forty two-byte characters 31 remain, as a 32nd would fill all 64 bytes and leave no
    // terminating zero.
    const Case cases[] = {
        { "Lead Vox" + juce::String::fromUTF8 (" \xc2\xb7 ") + "Brimlet", "Lead Vox" + juce::String::fromUTF8 (" \xc2\xb7 ") + "Brimlet" },
        { juce::String::repeatedString ("abcde", 10), juce::String::repeatedString ("abcde", 8) }, // 40 characters
        { juce::String::repeatedString (eAcute, 40), juce::String::repeatedString (eAcute, 31) },  // 62 bytes
        { "", "" },
    };
    for (const auto& c : cases)
    {
        bus->setName (0, c.name, 1);
        EXPECT_EQ (bus->nameOf (0), c.stored);
        EXPECT_EQ (bus->kindOf (0), 1);
    }

    bus->setName (0, "Lead Vox", 0);
    bus->setName (1, "Lead Vox", 0);
    // The lowest matching slot is returned; the second argument names a slot to pass over, with -1
    // passing over none.
    EXPECT_EQ (bus->findByName ("Lead Vox", -1), 0);
    EXPECT_EQ (bus->findByName ("Lead Vox", 0), 1);
    EXPECT_EQ (bus->findByName ("Lead", -1), -1);
    EXPECT_EQ (bus->findByName ("Lead Vox 2", -1), -1);
    EXPECT_EQ (bus->findByName ("", -1), -1);

    // Bytes any process of the user may have left in a name field.
    auto* raw = object.map();
    ASSERT_NE (raw, nullptr);
    // The field is zeroed first, so no tail of the previous name follows the planted bytes.
    auto plant = [&] (const char* bytes, size_t length) {
        std::memset (raw + slotOffset (1) + 28, 0, 64);
        std::memcpy (raw + slotOffset (1) + 28, bytes, length);
    };
    // The last byte opens a two-byte UTF-8 character that never comes, and the name reads as empty
    // instead of being cut back to the valid part.
    const char broken[] = "Lead \xc3";
    plant (broken, sizeof (broken) - 1);
    EXPECT_EQ (bus->nameOf (1), "");
    // The literal is split because a hex escape takes as many hex digits as follow; joined, the
    // "e" of "etc" would become part of the second escape.
    const char overlong[] = "\xc0\xaf" "etc";
    plant (overlong, sizeof (overlong) - 1);
    EXPECT_EQ (bus->nameOf (1), "");
    // With 64 bytes and no zero the name runs right up to the ring at offset 92, so reading has to
    // stop at the field's length and not at a terminator.
    const std::string unterminated (64, 'x');
    plant (unterminated.data(), 64);
    EXPECT_EQ (bus->nameOf (1), juce::String (unterminated));
    EXPECT_EQ (bus->findByName (juce::String (unterminated) + "yz", -1), 1) << "compared over the field only";
}

TEST_F (LinkBus, AudioThreadOperationsNeitherAllocateNorFail)
{
    auto bus = open();
    ASSERT_EQ (bus->claim (11), 0);
    ASSERT_EQ (bus->claim (13), 1);
    bus->setName (0, "Lead Vox", 0);
    const std::vector<float> block (512, 0.5f);
    // Built before the counter starts, because constructing a juce::String may itself allocate.
    const juce::String wanted ("Lead Vox");

    testing_support::AllocationCounter counter;
    float sum = 0.0f;
    // Slot 0 is published with a host position and slot 1 without one, so both ways of placing a
    // block are counted.
    for (int b = 0; b < 8; ++b)
    {
        EXPECT_TRUE (bus->publish (0, 11, block.data(), 512, (int64_t) b * 512));
        EXPECT_TRUE (bus->publish (1, 13, block.data(), 512, std::nullopt));
        for (int i = 0; i < 512; ++i)
            sum += bus->read (0, b * 512 + i, 88200);
        // Passing over slot 1 finds slot 0 even after the rename below has given both the same
        // name.
        EXPECT_EQ (bus->findByName (wanted, 1), 0);
        bus->setName (1, wanted, 0);
    }
    EXPECT_EQ (counter.count(), 0);
    EXPECT_GT (sum, 0.0f);
}
