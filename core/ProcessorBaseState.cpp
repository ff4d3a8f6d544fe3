// The host state of the framework base: the parameter tree in JUCE's binary
// XML form ("VC2!", the text's byte count, the UTF-8 text, a zero byte).

#include "core/NumberText.h"
#include "core/PlainXml.h"
#include "core/ProcessorBase.h"

#include <cmath>
#include <cstring>

namespace pelto
{
namespace
{
constexpr int kHeaderSize = 8;
constexpr uint32_t kBinaryXmlMagic = 0x21324356;  // "VC2!"

// A saved tree is three levels deep with a few dozen properties at most;
// anything far beyond that is not ours.
constexpr int kMaxXmlDepth = 16;
constexpr int kMaxXmlAttributes = 1024;

/** The XML text of a block, or an empty text when the block is not one. */
juce::String xmlTextOf (const void* data, int size)
{
    if (data == nullptr || size <= kHeaderSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kBinaryXmlMagic)
        return {};

    const auto count = (int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (count <= 0)
        return {};

    // The count is believed only as far as the block goes; the text ends at its first zero byte.
    const auto* text = bytes + kHeaderSize;
    const auto available = (size_t) juce::jmin (count, size - kHeaderSize);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, available));
    return juce::String::fromUTF8 (text, (int) (zero != nullptr ? (size_t) (zero - text) : available));
}

/** No element names one attribute twice: the tree would read the first of
    them and write back the last. */
bool namesEachPropertyOnce (const juce::ValueTree& tree)
{
    const int count = tree.getNumProperties();
    for (int i = 1; i < count; ++i)
        for (int j = 0; j < i; ++j)
            if (tree.getPropertyName (i) == tree.getPropertyName (j))
                return false;

    for (const auto& child : tree)
        if (! namesEachPropertyOnce (child))
            return false;
    return true;
}

/** A saved value that is not a number (or not one JUCE's reader can take)
    counts as not saved: the parameter takes its default, as for a missing
    "PARAM". The tree would otherwise hand the NaN to the parameter and on to
    the sound. JUCE binds a parameter to any child of the root that carries its
    id, whatever the child's type, so every child's value is looked at. */
void dropUnreadableValues (juce::ValueTree& tree)
{
    static const juce::Identifier value ("value");

    for (auto child : tree)
        if (child.hasProperty (value) && std::isnan (NumberText::toNumber (child.getProperty (value), std::nan (""))))
            child.removeProperty (value, nullptr);
}
} // namespace

void ProcessorBase::writeTree (const juce::ValueTree& tree, juce::MemoryBlock& dest)
{
    if (! tree.isValid())
        return;
    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, dest);
}

void ProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    if (params != nullptr)
        writeTree (params->copyState(), destData);
}

void ProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    restoreTree (data, sizeInBytes);
}

bool ProcessorBase::restoreTree (const void* data, int sizeInBytes)
{
    if (params == nullptr)
        return false;

    const auto text = xmlTextOf (data, sizeInBytes);
    if (text.isEmpty() || ! isPlainXml (text.toRawUTF8(), kMaxXmlDepth, kMaxXmlAttributes))
        return false;

    const auto xml = juce::parseXML (text);
    const auto type = params->state.getType();
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (type.toString()))
        return false;

    // The tree keeps our own spelling of its type, whatever case the block used.
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! namesEachPropertyOnce (tree))
        return false;
    if (tree.getType() != type)
    {
        juce::ValueTree renamed (type);
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = renamed;
    }
    dropUnreadableValues (tree);

    params->replaceState (tree);

    // Any text may arrive here; one that names no factory preset is none.
    const auto saved = params->state.getProperty ("preset");
    const int index = saved.isVoid() ? 0 : NumberText::toInt (saved, -1);
    presetIndex = juce::isPositiveAndBelow (index, (int) presets().size()) ? index : -1;
    return true;
}
} // namespace pelto
