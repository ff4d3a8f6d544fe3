/*
 * Measures and checks UTF-8 by stepping through the bytes one character at a time.
 * characterLength() decodes and judges a single character, and prefixLength() adds up those
 * lengths until a limit, a malformed character or the end stops it. isValid() is the same walk
 * with limits that cannot bind.
 */
#include "core/Utf8.h"

#include <cstdint>

namespace pelto::utf8
{
namespace
{
/** Length of the well-formed character at `p` (at most `left` bytes), 0 when
    the bytes there are not one. */
size_t characterLength (const unsigned char* p, size_t left) noexcept
{
    const unsigned c = p[0];
    if (c < 0x80)
        return 1;

    size_t length = 0;
    uint32_t lowest = 0, value = 0;
    // 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
    if (c >= 0xc2 && c <= 0xdf)
        length = 2, lowest = 0x80, value = c & 0x1fu;
    else if (c >= 0xe0 && c <= 0xef)
        length = 3, lowest = 0x800, value = c & 0x0fu;
    else if (c >= 0xf0 && c <= 0xf4)
        length = 4, lowest = 0x10000, value = c & 0x07u;
    else
        return 0;

    if (length > left)
        return 0;

    for (size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xc0u) != 0x80u)
            return 0;
        value = (value << 6) | (p[i] & 0x3fu);
    }

    // e0 80 af decodes to 0x2f, below the 0x800 a three-byte form must reach, so it is refused.
    if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    return length;
}
} // namespace

size_t prefixLength (const char* text, size_t length, size_t maxBytes, size_t maxCodePoints) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    size_t used = 0;
    for (size_t count = 0; count < maxCodePoints && used < length; ++count)
    {
        const auto n = characterLength (p + used, length - used);
        if (n == 0 || used + n > maxBytes)
            break;
        used += n;
    }
    return used;
}

bool isValid (const char* text, size_t length) noexcept
{
    return prefixLength (text, length, length, length) == length;
}
} // namespace pelto::utf8
