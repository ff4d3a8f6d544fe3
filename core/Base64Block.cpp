#include "core/Base64Block.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace pelto
{
namespace
{
bool isBase64Char (char c) noexcept
{
    // The writer's alphabet: ".", "A"-"Z", "a"-"z", "0"-"9", "+".
    return c == '.' || c == '+' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
} // namespace

bool isBase64BlockText (const char* begin, const char* end) noexcept
{
    const char* p = begin;

    // The byte count: decimal digits only, so no sign, blank or overflow gets through.
    uint64_t count = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
    {
        count = count * 10 + (uint64_t) (*p - '0');
        if (count > (uint64_t) std::numeric_limits<int>::max())
            return false;
    }
    if (p == begin || p == end || *p != '.')
        return false;

    const char* const chars = ++p;
    for (; p < end; ++p)
        if (! isBase64Char (*p))
            return false;

    // Exactly the characters the writer makes for that many bytes: six bits each.
    return (uint64_t) (end - chars) == (count * 8 + 5) / 6;
}

bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& dest)
{
    const char* const begin = text.toRawUTF8();
    if (! isBase64BlockText (begin, begin + std::strlen (begin)))
        return false;

    juce::MemoryBlock decoded;
    if (! decoded.fromBase64Encoding (text))
        return false;

    dest = std::move (decoded);
    return true;
}
} // namespace pelto
