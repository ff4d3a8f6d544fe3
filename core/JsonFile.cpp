#include "core/JsonFile.h"

#include "core/AppData.h"

#include <cmath>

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

bool JsonFile::numbersAndNestingAreSafe (const juce::String& text)
{
    int depth = 0;
    return digitRunsFit (text, true, depth) && depth <= kMaxDepth;
}

juce::var JsonFile::parseObject (const juce::String& text)
{
    if (! numbersAndNestingAreSafe (text))
        return {};

    juce::var result;
    if (juce::JSON::parse (text, result).failed() || result.getDynamicObject() == nullptr)
        return {};
    return result;
}

juce::var JsonFile::readObject (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! readRegularFile (file, (size_t) kMaxBytes, bytes))
        return {};

    return parseObject (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
}

bool JsonFile::writeObject (const juce::File& file, const juce::var& object)
{
    if (file == juce::File())
        return false;
    return replaceFileWithCrlfText (file, juce::JSON::toString (object, false, 15));
}

double JsonFile::toNumber (const juce::var& value)
{
    int depth = 0;
    if (value.isString() && ! digitRunsFit (value.toString(), false, depth))
        return 0.0;

    const auto number = (double) value;
    return std::isnan (number) ? 0.0 : number;
}
} // namespace pelto
