/*
 * Finds a font's Unicode character map, keeps a copy of it and answers lookups from that copy.
 * fromFontBytes walks the table directory to the "cmap" table and picks one subtable; contains
 * then searches it in the way its format calls for. Lookups rely on the minimum lengths checked
 * while loading, and a format of 0 stands for an empty coverage.
 */
#include "ui/GlyphCoverage.h"

namespace pelto::ui
{
namespace
{
uint32_t be16 (const juce::uint8* p) noexcept { return juce::ByteOrder::bigEndianShort (p); }
uint32_t be32 (const juce::uint8* p) noexcept { return juce::ByteOrder::bigEndianInt (p); }

// Length of a format 4 or 12 subtable at `p` with `room` bytes after it, or 0
// when its own length does not fit.
size_t subtableLength (const juce::uint8* p, size_t room, uint32_t format) noexcept
{
    // room counts from p itself. The minimum of 14 bytes here, and 16 for format 12, covers the
    // fixed header fields that contains reads without another check.
    if (format == 4 && room >= 14)
    {
        const size_t length = be16 (p + 2);
        return length >= 14 && length <= room ? length : 0;
    }
    if (format == 12 && room >= 16)
    {
        const size_t length = be32 (p + 4);
        return length >= 16 && length <= room ? length : 0;
    }
    return 0;
}
} // namespace

GlyphCoverage GlyphCoverage::fromFontBytes (const void* data, size_t size)
{
    GlyphCoverage coverage;
    const auto* b = static_cast<const juce::uint8*> (data);
    if (b == nullptr || size < 12)
        return coverage;

    const size_t numTables = be16 (b + 4);
    if (12 + numTables * 16 > size)
        return coverage;

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* rec = b + 12 + i * 16;
        // The first "cmap" table decides the result; once it is found, the paths below all return.
        if (be32 (rec) != juce::ByteOrder::bigEndianInt ("cmap"))
            continue;

        const size_t offset = be32 (rec + 8), length = be32 (rec + 12);
        if (offset > size || length > size - offset || length < 4)
            return coverage;

        const auto* cmap = b + offset;
        const size_t count = be16 (cmap + 2);
        if (4 + count * 8 > length)
            return coverage;

        // The full-repertoire map (format 12) when there is one, else the
        // basic-plane one (format 4), from a Unicode or Windows record.
        const juce::uint8* best = nullptr;
        size_t bestLength = 0;
        uint32_t bestFormat = 0;
        for (size_t s = 0; s < count; ++s)
        {
            const auto* sub = cmap + 4 + s * 8;
            const auto platform = be16 (sub), encoding = be16 (sub + 2);
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            const size_t at = be32 (sub + 4);
            // length is at least 4 here, so the subtraction cannot wrap, and the two format bytes
            // at `at` lie inside the table.
            if (! unicode || at > length - 2)
                continue;

            const auto format = be16 (cmap + at);
            const auto len = subtableLength (cmap + at, length - at, format);
            // The higher format number wins, so 12 replaces 4 in whatever order they come. Among
            // equal formats the first one stays, and other formats have a length of 0.
            if (len != 0 && format > bestFormat)
            {
                best = cmap + at;
                bestLength = len;
                bestFormat = format;
            }
        }

        if (best != nullptr)
        {
            coverage.map.replaceAll (best, bestLength);
            coverage.format = (int) bestFormat;
        }
        return coverage;
    }
    return coverage;
}

bool GlyphCoverage::contains (juce::juce_wchar c) const noexcept
{
    // For an empty coverage the format is 0, so neither branch below reads through this pointer.
    const auto* p = static_cast<const juce::uint8*> (map.getData());
    const size_t size = map.getSize();
    const auto code = (uint32_t) c;

    if (format == 12)
    {
        const size_t groups = be32 (p + 12);
        // Divides rather than multiplies so that a huge group count cannot overflow. size is at
        // least 16 for this format.
        if (groups > (size - 16) / 12)
            return false;
        // Groups are sorted by their first character.
        size_t lo = 0, hi = groups;
        // Binary search over the half-open range from lo to hi, which is empty when no group holds
        // the code.
        while (lo < hi)
        {
            const size_t mid = (lo + hi) / 2;
            const auto* g = p + 16 + mid * 12;
            if (code < be32 (g))
                hi = mid;
            else if (code > be32 (g + 4))
                lo = mid + 1;
            else
                return be32 (g + 8) + (code - be32 (g)) != 0;
        }
        // Glyph 0 is the missing-character box and does not count as covered.
        return false;
    }

    if (format == 4)
    {
        if (code > 0xffff)
            return false;
        // The field holds twice the segment count. With 3 segments the arrays start at 14, 22, 28
        // and 34, and the subtable needs at least 40 bytes.
        const size_t segments = be16 (p + 6) / 2;
        // endCode[], a pad, startCode[], idDelta[], idRangeOffset[], then glyph ids.
        const size_t ends = 14, starts = ends + segments * 2 + 2;
        const size_t deltas = starts + segments * 2, rangeOffsets = deltas + segments * 2;
        if (rangeOffsets + segments * 2 > size)
            return false;

        for (size_t s = 0; s < segments; ++s)
        {
            // Segments are sorted by end code, so the first one that ends at or after the code is
            // the only candidate; a code before its start lies in a gap.
            if (code > be16 (p + ends + s * 2))
                continue;
            const auto start = be16 (p + starts + s * 2);
            if (code < start)
                return false;
            const auto delta = be16 (p + deltas + s * 2);
            const auto rangeOffset = be16 (p + rangeOffsets + s * 2);
            // The delta is added modulo 65536: code 65 with delta 65508 gives 65573, which wraps
            // to glyph 37.
            if (rangeOffset == 0)
                return ((code + delta) & 0xffffu) != 0;
            // The range offset counts from the position of its own entry, not from the start of
            // the subtable.
            const size_t at = rangeOffsets + s * 2 + rangeOffset + (code - start) * 2;
            if (at + 2 > size)
                return false;
            const auto glyph = be16 (p + at);
            // A stored 0 means no glyph and must be tested before the delta, which could turn it
            // into another number.
            return glyph != 0 && ((glyph + delta) & 0xffffu) != 0;
        }
    }
    return false;
}
} // namespace pelto::ui
