#pragma once

#include <cstddef>

namespace pelto::utf8
{
/** Byte length of the longest prefix of `text` (of `length` bytes) that holds
    at most `maxCodePoints` whole characters in at most `maxBytes` bytes. Stops
    at the first byte that does not start a well-formed character. */
size_t prefixLength (const char* text, size_t length, size_t maxBytes, size_t maxCodePoints) noexcept;

/** True when the bytes are well-formed UTF-8: no stray continuation bytes, no
    overlong forms, no surrogates, nothing above U+10FFFF. */
bool isValid (const char* text, size_t length) noexcept;
} // namespace pelto::utf8
