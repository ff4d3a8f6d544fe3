#include "core/NumberText.h"

#include <cmath>
#include <limits>

namespace pelto
{
namespace
{
// JUCE's readers accumulate the whole part of a JSON number in an int64 and
// an exponent in an int, without overflow checks.
constexpr int kMaxWholeDigits = 18;
constexpr int kMaxExponentDigits = 9;

bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isExponentMark (juce::juce_wchar c) noexcept
{
    return c == 'e' || c == 'E';
}

/** A text as UTF-32, for constant-time indexing (juce::String indexes UTF-8
    from its start). Ends with a 0. */
struct Wide
{
    explicit Wide (const juce::String& text)
        : chars (text.toUTF32()), length ((int) chars.length())
    {
    }

    juce::juce_wchar operator[] (int i) const noexcept { return i < length ? (juce::juce_wchar) chars[i] : 0; }

    juce::CharPointer_UTF32 chars;
    int length;
};

/** Counts the digit run starting at `i` and moves `i` past it; false when the
    run is longer than the reader that takes it can hold. `before` and
    `beforeThat` are the two characters in front of the run. */
bool digitRunFits (const Wide& text, int& i, juce::juce_wchar before, juce::juce_wchar beforeThat, bool json)
{
    const bool exponent = isExponentMark (before)
                          || ((before == '+' || before == '-') && isExponentMark (beforeThat));

    int digits = 0;
    for (; isDigit (text[i]); ++i)
        if (! exponent || digits > 0 || text[i] != '0') // the reader skips an exponent's leading zeros
            ++digits;

    if (exponent)
        return digits <= kMaxExponentDigits;
    return before == '.' || ! json || digits <= kMaxWholeDigits;
}

/** Walks `source` and checks every digit run. As JSON (`json`): strings are
    skipped, the nesting depth is measured, whole parts are checked too, and a
    '-' must be followed by a digit (JUCE's number reader takes whatever
    character follows it as one). As plain text (a string value about to be
    read as a number): only exponents matter. */
bool digitRunsFit (const juce::String& source, bool json, int& maxDepthSeen)
{
    const Wide text (source);
    int depth = 0;
    maxDepthSeen = 0;
    juce::juce_wchar quote = 0; // the quote of the string we are in, 0 outside strings
    juce::juce_wchar before = 0, beforeThat = 0;

    for (int i = 0; i < text.length;)
    {
        const auto c = text[i];

        if (quote != 0)
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            ++i;
            continue;
        }

        if (isDigit (c))
        {
            if (! digitRunFits (text, i, before, beforeThat, json))
                return false;
            before = beforeThat = '0';
            continue;
        }

        if (json)
        {
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '-' && ! isDigit (text[i + 1]))
                return false;
            else if (c == '{' || c == '[')
                maxDepthSeen = juce::jmax (maxDepthSeen, ++depth);
            else if (c == '}' || c == ']')
                depth = juce::jmax (0, depth - 1);
        }

        beforeThat = before;
        before = c;
        ++i;
    }
    return true;
}
} // namespace

bool NumberText::jsonNumbersFit (const juce::String& text, int& maxDepth)
{
    return digitRunsFit (text, true, maxDepth);
}

bool NumberText::fits (const juce::String& text)
{
    int depth = 0;
    return digitRunsFit (text, false, depth);
}

double NumberText::toNumber (const juce::var& value, double fallback)
{
    if (value.isVoid() || (value.isString() && ! fits (value.toString())))
        return fallback;

    const auto number = (double) value;
    return std::isnan (number) ? fallback : number;
}

double NumberText::toNumber (const juce::String& text, double fallback)
{
    return toNumber (juce::var (text), fallback);
}

int NumberText::toInt (const juce::var& value, int fallback)
{
    const auto number = std::trunc (toNumber (value, std::numeric_limits<double>::quiet_NaN()));
    if (! (number >= (double) std::numeric_limits<int>::min() && number <= (double) std::numeric_limits<int>::max()))
        return fallback;
    return (int) number;
}

bool NumberText::toFlag (const juce::var& value, bool fallback)
{
    if (value.isVoid())
        return fallback;
    if (! value.isString())
        return (bool) value;

    const auto text = value.toString().trim();
    if (text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes"))
        return true;

    // The whole part, as JUCE's integer reader takes it: a sign, then digits.
    auto p = text.getCharPointer();
    if (*p == '-')
        ++p;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (*p != '0')
            return true;
    return false;
}
} // namespace pelto
