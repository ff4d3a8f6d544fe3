#include "core/PlainXml.h"

#include "core/Base64Block.h"
#include "core/Utf8.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace pelto
{
namespace
{
bool isSpace (char c) noexcept
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The reader's name characters below 128; it takes more above, which are refused here.
bool isNameChar (char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '_' || c == '-' || c == ':' || c == '.';
}

const char* skipSpace (const char* p) noexcept
{
    while (isSpace (*p))
        ++p;
    return p;
}

const char* skipName (const char* p) noexcept
{
    while (isNameChar (*p))
        ++p;
    return p;
}

bool startsWithIgnoringCase (const char* p, const char* lowerWord) noexcept
{
    for (; *lowerWord != 0; ++p, ++lowerWord)
    {
        const bool letter = *lowerWord >= 'a' && *lowerWord <= 'z';
        if (*p != *lowerWord && ! (letter && *p == *lowerWord - 'a' + 'A'))
            return false;
    }
    return true;
}

/** `p` at "&": past the reference, or nullptr when it is not one the reader
    takes exactly as written (it would otherwise search on for a ";"). */
const char* skipReference (const char* p) noexcept
{
    ++p;
    for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        if (startsWithIgnoringCase (p, name))
            return p + std::strlen (name);

    if (*p++ != '#')
        return nullptr;

    const bool hex = *p == 'x' || *p == 'X';
    if (hex)
        ++p;

    // As many digits as the reader takes: 8 hexadecimal or 12 decimal.
    const int maxDigits = hex ? 8 : 12;
    uint32_t code = 0;
    int digits = 0;
    for (;; ++p)
    {
        const char c = *p;
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = (uint32_t) (c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = (uint32_t) (c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = (uint32_t) (c - 'A' + 10);
        else
            break;

        code = code * (hex ? 16u : 10u) + digit;
        if (++digits > maxDigits || code > 0x10ffff)
            return nullptr;
    }

    return digits > 0 && code > 0 && *p == ';' ? p + 1 : nullptr;
}

/** Runs over character data up to the next "<" or `stop`; nullptr at a bad
    reference or the end of the text. */
const char* skipCharacters (const char* p, char stop) noexcept
{
    while (*p != stop && *p != '<')
    {
        if (*p == 0)
            return nullptr;
        p = *p == '&' ? skipReference (p) : p + 1;
        if (p == nullptr)
            return nullptr;
    }
    return p;
}

/** `p` just past an element's name: past its attributes and the tag's end.
    Sets `hasContent` for ">" (children follow) and clears it for "/>". */
const char* skipAttributes (const char* p, int maxAttributes, bool& hasContent) noexcept
{
    for (int count = 0;; ++count)
    {
        p = skipSpace (p);
        if (p[0] == '/' && p[1] == '>')
        {
            hasContent = false;
            return p + 2;
        }
        if (*p == '>')
        {
            hasContent = true;
            return p + 1;
        }
        if (count == maxAttributes)
            return nullptr;

        const char* name = p;
        const char* nameEnd = skipName (p);
        if (nameEnd == p)
            return nullptr;
        p = skipSpace (nameEnd);
        if (*p != '=')
            return nullptr;
        p = skipSpace (p + 1);

        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return nullptr;
        const char* value = p + 1;
        p = skipCharacters (value, quote);
        if (p == nullptr || *p != quote)
            return nullptr;   // a "<" inside a value is never written

        // A value tree reads these as binary blocks, through JUCE's base-64 reader.
        if (nameEnd - name >= 7 && std::strncmp (name, "base64:", 7) == 0 && ! isBase64BlockText (value, p))
            return nullptr;
        ++p;
    }
}
} // namespace

bool isPlainXml (const char* p, int maxDepth, int maxAttributes) noexcept
{
    // JUCE sizes a string by decoding it and then copies its bytes: on text
    // that is not well-formed the two disagree.
    if (p == nullptr || ! utf8::isValid (p, std::strlen (p)))
        return false;

    p = skipSpace (p);
    if (std::strncmp (p, "<?xml", 5) == 0)
    {
        p = std::strstr (p, "?>");
        if (p == nullptr)
            return false;
        p = skipSpace (p + 2);
    }

    int depth = 0;
    for (;;)
    {
        // `p` at the "<" of a start tag.
        if (*p != '<')
            return false;
        const char* nameEnd = skipName (p + 1);
        if (nameEnd == p + 1)
            return false;

        bool hasContent = false;
        p = skipAttributes (nameEnd, maxAttributes, hasContent);
        if (p == nullptr)
            return false;

        if (depth + 1 > maxDepth)
            return false;
        if (hasContent)
            ++depth;
        else if (depth == 0)
            return true;   // the root, empty

        // Character data and end tags until the next start tag.
        for (;;)
        {
            p = skipCharacters (p, '<');
            if (p == nullptr)
                return false;
            if (p[1] == '!' || p[1] == '?')
                return false;
            if (p[1] != '/')
                break;

            // The reader takes whatever runs up to the next ">" as the end tag.
            p = std::strchr (p, '>');
            if (p == nullptr)
                return false;
            ++p;
            if (--depth == 0)
                return true;
        }
    }
}
} // namespace pelto
