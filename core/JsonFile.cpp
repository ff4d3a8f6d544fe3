/*
 * Reads and writes files holding a single JSON object: a read takes size-limited bytes, scans the
 * text's numbers and nesting, and only then parses it, giving a void var at the first step that
 * fails.
 */
#include "core/JsonFile.h"

#include "core/AppData.h"
#include "core/NumberText.h"

namespace pelto
{
bool JsonFile::numbersAndNestingAreSafe (const juce::String& text)
{
    int depth = 0;
    // The scan fills in `depth`, so it has to stand left of the `&&`; a depth of 64 still passes.
    return NumberText::jsonNumbersFit (text, depth) && depth <= kMaxDepth;
}

juce::var JsonFile::parseObject (const juce::String& text)
{
    if (! numbersAndNestingAreSafe (text))
        return {};

    juce::var result;
    // An array parses without error but has no dynamic object, so it is refused too.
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
} // namespace pelto
