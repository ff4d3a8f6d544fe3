#include "StateChunks.h"

#include <cstring>

namespace testing_support
{
juce::MemoryBlock binaryXml (const char* bytes, size_t size)
{
    juce::MemoryBlock chunk;
    {
        juce::MemoryOutputStream out (chunk, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) size);
        out.write (bytes, size);
        out.writeByte (0);
    }
    return chunk;
}

juce::MemoryBlock binaryXml (const juce::String& xml)
{
    return binaryXml (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
}

juce::String xmlOf (const juce::MemoryBlock& chunk)
{
    if (chunk.getSize() < 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

juce::String pointsText (const std::vector<AutoRec::Pt>& pts)
{
    return juce::MemoryBlock (pts.data(), pts.size() * sizeof (AutoRec::Pt)).toBase64Encoding();
}

int laneOf (const AutoRec& rec, const juce::String& id)
{
    for (size_t i = 0; i < rec.lanes.size(); ++i)
        if (rec.lanes[i].param->getParameterID() == id)
            return (int) i;
    return -1;
}

std::vector<AutoRec::Pt> lanePoints (AutoRec& rec, const juce::String& id, bool clip)
{
    const auto lane = laneOf (rec, id);
    if (lane < 0)
        return {};
    const juce::SpinLock::ScopedLockType sl (rec.lock);
    return clip ? rec.lanes[(size_t) lane].flPts : rec.lanes[(size_t) lane].pts;
}

bool samePoints (const std::vector<AutoRec::Pt>& a, const std::vector<AutoRec::Pt>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (AutoRec::Pt)) == 0);
}
} // namespace testing_support
