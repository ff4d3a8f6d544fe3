/*
 * Turns a typed preset name into a path inside one folder, giving an invalid File whenever a step
 * leaves nothing usable.
 */
#include "core/PresetFile.h"

namespace pelto
{
juce::String PresetFile::legalName (const juce::String& name)
{
    return juce::File::createLegalFileName (name.trim()).trim();
}

juce::File PresetFile::fileIn (const juce::File& folder, const juce::String& name)
{
    const auto legal = legalName (name);
    return legal.isEmpty() ? juce::File() : childIn (folder, legal + ".json");
}

juce::File PresetFile::childIn (const juce::File& folder, const juce::String& leaf)
{
    if (folder == juce::File() || leaf.isEmpty())
        return {};

    const juce::File child (juce::File::addTrailingSeparator (folder.getFullPathName()) + leaf);
    // A leaf "a/b" would give folder/a as the parent, so it is turned away here.
    if (child.getParentDirectory() != folder || child.getFileName() != leaf)
        return {};
    return child;
}
} // namespace pelto
