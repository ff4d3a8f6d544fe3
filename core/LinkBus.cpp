#include "core/LinkBus.h"

#include "core/Utf8.h"
#include "core/vox/Lanes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelto::link
{
namespace
{
constexpr size_t kBytes = sizeof (Layout);

// Other processes read and write these words at any time: every access goes
// through the atomic built-ins, which work on plain shared memory.
template <typename T>
T loadWord (const T& v) noexcept { return __atomic_load_n (&v, __ATOMIC_ACQUIRE); }

template <typename T>
void storeWord (T& v, T x) noexcept { __atomic_store_n (&v, x, __ATOMIC_RELEASE); }

/** The largest magnitude of a run of samples, NaNs passed over: four lanes
    side by side, which gives the same largest as one sample after another. */
float peakOf (const float* samples, int count) noexcept
{
    using namespace pelto::vox::lanes;
    Float4 largest {};
    int j = 0;
    for (; j + 4 <= count; j += 4)
    {
        Float4 v;
        load (v, samples + j);
        v = bitsAs<Float4> (bitsAs<Int4> (v) & 0x7fffffff);
        largest = v > largest ? v : largest;
    }
    float peak = std::max ({ largest[0], largest[1], largest[2], largest[3] });
    for (; j < count; ++j)
        peak = std::max (peak, std::abs (samples[j]));
    return peak;
}

float loadPeak (const float& v) noexcept
{
    float x;
    __atomic_load (&v, &x, __ATOMIC_RELAXED);
    return x;
}

void storePeak (float& v, float x) noexcept { __atomic_store (&v, &x, __ATOMIC_RELAXED); }

char loadByte (const char& c) noexcept { return __atomic_load_n (&c, __ATOMIC_RELAXED); }
void storeByte (char& c, char x) noexcept { __atomic_store_n (&c, x, __ATOMIC_RELAXED); }

/** Rounds toward minus infinity: hosts report negative positions during pre-roll. */
int64_t groupOf (int64_t position) noexcept
{
    return position >= 0 ? position / kGroupSamples : -((-(position + 1)) / kGroupSamples) - 1;
}

/** Entry of group g in the ring, for negative groups too. */
size_t ringIndex (int64_t group) noexcept
{
    return (size_t) (group & (kRingSize - 1));
}

// Positions beyond this are nonsense from a host or a foreign writer; keeping
// within it means no sum or product below can overflow.
constexpr int64_t kPositionLimit = int64_t (1) << 56;

bool isSane (int64_t position) noexcept
{
    return position > -kPositionLimit && position < kPositionLimit;
}

/** The loudest level a reader takes from the bus (+60 dBFS, as loud as the
    meters go). */
constexpr float kLoudestLevel = 1000.0f;

/** A peak as read by the key: any process of the user may have written
    anything into a ring, and one infinity would hold the key level for good.
    What is not a finite number counts as silence, as does a negative peak. */
float asLevel (float peak) noexcept
{
    if (! (peak - peak == 0.0f))
        return 0.0f; // NaN or infinite
    return std::clamp (peak, 0.0f, kLoudestLevel);
}

void writeHeader (Layout& l) noexcept
{
    storeWord (l.header.version, kVersion);
    storeWord (l.header.magic, kMagic);
}

/** Only an object of this user that nobody else may open is ours to use:
    anyone who can write it could feed every instance's key, names and slots. */
bool isPrivateToUs (const struct stat& st) noexcept
{
    return S_ISREG (st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

Layout* mapDescriptor (int fd) noexcept
{
    void* p = ::mmap (nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close (fd);
    return p == MAP_FAILED ? nullptr : static_cast<Layout*> (p);
}

Layout* createObject (const std::string& name, int fd) noexcept
{
    if (::ftruncate (fd, (off_t) kBytes) != 0)
    {
        ::close (fd);
        ::shm_unlink (name.c_str());
        return nullptr;
    }

    auto* l = mapDescriptor (fd);
    if (l != nullptr)
        writeHeader (*l); // a new object reads as zeros already
    return l;
}

Layout* openExisting (const std::string& name) noexcept
{
    const int fd = ::shm_open (name.c_str(), O_RDWR, 0600);
    if (fd < 0)
        return nullptr;

    struct stat st {};
    if (::fstat (fd, &st) != 0 || ! isPrivateToUs (st) || st.st_size < (off_t) kBytes)
    {
        ::close (fd);
        return nullptr;
    }

    auto* l = mapDescriptor (fd);
    if (l != nullptr && loadWord (l->header.magic) != kMagic)
    {
        // Someone else's layout under our name: start afresh. A matching magic
        // keeps the contents, whatever the version.
        std::memset (reinterpret_cast<char*> (l) + sizeof (Header), 0, kBytes - sizeof (Header));
        writeHeader (*l);
    }
    return l;
}

Layout* openObject (const std::string& name) noexcept
{
    const int fd = ::shm_open (name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd >= 0)
        return createObject (name, fd);
    return errno == EEXIST ? openExisting (name) : nullptr;
}
} // namespace

Bus::Bus (std::string objectName, const Clock& c, bool removeWhenClosed)
    : name (std::move (objectName)), clock (c), removeWhenDone (removeWhenClosed)
{
    layout = openObject (name);
}

Bus::~Bus()
{
    if (layout != nullptr)
        ::munmap (layout, kBytes);
    if (removeWhenDone)
        ::shm_unlink (name.c_str());
}

std::string Bus::userObjectName()
{
    return "/TarvenLink_v2_" + std::to_string ((unsigned long) ::getuid());
}

Slot* Bus::slotAt (int slot) const noexcept
{
    if (layout == nullptr || slot < 0 || slot >= kSlotCount)
        return nullptr;
    return &layout->slots[slot];
}

bool Bus::isStale (const Slot& s, int64_t now) const noexcept
{
    // now - heartbeat >= 3000 or heartbeat - now > 5000, written so that a
    // foreign heartbeat cannot overflow it (the clock's own value is sane).
    const auto heartbeat = loadWord (s.heartbeat);
    return heartbeat <= now - kStaleMs || heartbeat > now + kAheadMs;
}

int Bus::claim (int64_t owner) noexcept
{
    if (layout == nullptr || owner == 0)
        return -1;

    // A slot we already hold comes first, so one instance never holds two.
    for (int i = 0; i < kSlotCount; ++i)
        if (loadWord (layout->slots[i].owner) == owner)
            return i;

    const auto now = clock.wallMs();
    for (int i = 0; i < kSlotCount; ++i)
    {
        auto& s = layout->slots[i];
        auto seen = loadWord (s.owner);
        if (seen != 0 && ! isStale (s, now))
            continue;
        if (! __atomic_compare_exchange_n (&s.owner, &seen, owner, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            continue;

        storeWord (s.heartbeat, now);
        storeWord (s.writePos, int64_t (-1));
        storeWord (s.kind, int32_t (0));
        storeWord (s.trailer[0], int32_t (-1));
        storeWord (s.trailer[1], int32_t (0));
        storeWord (s.trailer[2], int32_t (0));
        for (auto& c : s.name)
            storeByte (c, 0);
        return i;
    }
    return -1;
}

bool Bus::release (int slot, int64_t owner) noexcept
{
    auto* s = slotAt (slot);
    if (s == nullptr || owner == 0)
        return false;
    auto expected = owner;
    return __atomic_compare_exchange_n (&s->owner, &expected, int64_t (0), false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

void Bus::setName (int slot, const juce::String& text, int kind) noexcept
{
    auto* s = slotAt (slot);
    if (s == nullptr)
        return;

    // Cut on a character boundary, so every reader gets well-formed UTF-8.
    const char* utf8 = text.toRawUTF8();
    const auto length = utf8::prefixLength (utf8, std::strlen (utf8), kNameBytes - 1, 40);
    for (size_t i = 0; i < (size_t) kNameBytes; ++i)
        storeByte (s->name[i], i < length ? utf8[i] : char (0));
    storeWord (s->kind, (int32_t) kind);
}

bool Bus::publish (int slot, int64_t owner, const float* samples, int numSamples,
                   std::optional<int64_t> hostPosition) noexcept
{
    auto* s = slotAt (slot);
    if (s == nullptr || owner == 0 || loadWord (s->owner) != owner)
        return false;

    storeWord (s->heartbeat, clock.wallMs());
    if (numSamples <= 0)
        return true;

    const auto written = loadWord (s->writePos);
    int64_t start = 0;
    if (hostPosition.has_value() && isSane (*hostPosition))
        start = *hostPosition;
    else if (isSane (written))
        start = (written + 1) * kGroupSamples;

    for (int i = 0; i < numSamples;)
    {
        const auto group = groupOf (start + i);
        const int end = (int) std::min<int64_t> (numSamples, (group + 1) * kGroupSamples - start);

        float peak = peakOf (samples + i, end - i);

        auto& entry = s->ring[ringIndex (group)];
        if (i == 0 && group == written) // the group the previous block began
            peak = std::max (peak, loadPeak (entry));

        storePeak (entry, peak);
        storeWord (s->writePos, group);
        i = end;
    }
    return true;
}

float Bus::read (int slot, long long position, long long lag) const noexcept
{
    return read (slot, position, lag, clock.wallMs());
}

float Bus::read (int slot, long long position, long long lag, int64_t nowMs) const noexcept
{
    const auto* s = slotAt (slot);
    if (s == nullptr || loadWord (s->owner) == 0 || isStale (*s, nowMs))
        return 0.0f;

    const int64_t newest = loadWord (s->writePos);
    if (newest < 0 || ! isSane (newest))
        return 0.0f;

    const int64_t oldest = newest - kReadableBehind;
    int64_t group = position >= 0 ? (int64_t) position / kGroupSamples : newest;

    if (lag > 0 && group > newest)
    {
        const auto back = group - std::min<long long> (lag, kPositionLimit) / kGroupSamples;
        if (back > oldest && back <= newest)
            group = back;
    }
    if (group < oldest || group > newest)
        group = newest;

    return asLevel (loadPeak (s->ring[ringIndex (group)]));
}

int Bus::findByName (const juce::String& text, int except) const noexcept
{
    if (layout == nullptr)
        return -1;

    const char* wanted = text.toRawUTF8();
    const auto wantedLength = std::strlen (wanted);
    if (wantedLength == 0)
        return -1;

    const auto now = clock.wallMs();
    for (int i = 0; i < kSlotCount; ++i)
    {
        const auto& s = layout->slots[i];
        if (i == except || loadWord (s.owner) == 0 || isStale (s, now))
            continue;

        // Compared over the 64-byte field at most, as the other instances do.
        bool same = true;
        for (size_t k = 0; k < (size_t) kNameBytes && same; ++k)
        {
            const char have = loadByte (s.name[k]);
            const char want = k < wantedLength ? wanted[k] : char (0);
            same = have == want;
            if (same && have == 0)
                break;
        }
        if (same)
            return i;
    }
    return -1;
}

int64_t Bus::ownerOf (int slot) const noexcept
{
    const auto* s = slotAt (slot);
    return s != nullptr ? loadWord (s->owner) : 0;
}

int64_t Bus::heartbeatOf (int slot) const noexcept
{
    const auto* s = slotAt (slot);
    return s != nullptr ? loadWord (s->heartbeat) : 0;
}

int Bus::kindOf (int slot) const noexcept
{
    const auto* s = slotAt (slot);
    return s != nullptr ? loadWord (s->kind) : 0;
}

bool Bus::isLive (int slot) const noexcept
{
    const auto* s = slotAt (slot);
    return s != nullptr && loadWord (s->owner) != 0 && ! isStale (*s, clock.wallMs());
}

juce::String Bus::nameOf (int slot) const
{
    const auto* s = slotAt (slot);
    if (s == nullptr)
        return {};

    // Any process of the user may have written anything here.
    char bytes[kNameBytes];
    size_t length = 0;
    while (length < (size_t) kNameBytes && (bytes[length] = loadByte (s->name[length])) != 0)
        ++length;

    if (! utf8::isValid (bytes, length))
        return {};
    return juce::String::fromUTF8 (bytes, (int) length);
}
} // namespace pelto::link
