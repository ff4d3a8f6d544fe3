#pragma once

#include "core/AutoRec.h"

class BrimletProcessor;

namespace testing_support
{
class AutoRecRig;
}

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace testing_support
{
/** JUCE's binary XML block around `xml`: "VC2!", the byte count, the text, a zero byte. */
juce::MemoryBlock binaryXml (const juce::String& xml);

/** The same around raw bytes, which need not be UTF-8. */
juce::MemoryBlock binaryXml (const char* bytes, size_t size);

/** The XML text of a block as written (no checks). */
juce::String xmlOf (const juce::MemoryBlock& chunk);

/** What the processor saves. */
juce::MemoryBlock stateOf (juce::AudioProcessor& processor);

/** Points as the state writes them: base-64 text of raw 16-byte records. */
juce::String pointsText (const std::vector<AutoRec::Pt>& pts);

/** A lane's own points (or its host-clip points), read under the lock. */
std::vector<AutoRec::Pt> lanePoints (AutoRec& rec, const juce::String& id, bool clip = false);

/** The lane index of a parameter ID, -1 for none. */
int laneOf (const AutoRec& rec, const juce::String& id);

/** One lane of each kind on the rig's processor: a knob moved while the song
    plays with recording armed ("rev_mix"), the host's automation captured as
    a clip ("dly_mix"), a drawn curve with every shape ("rev_l1") and a lane
    muted for host capture ("space_level"). */
void recordEveryKindOfLane (AutoRecRig& rig);

/** Test expectations: every parameter, the recorder's switch and every lane
    (own points, host-clip points and flags) as in `original`. */
void expectSameSetting (BrimletProcessor& restored, BrimletProcessor& original);

/** Both lists hold the same points, bit for bit. */
bool samePoints (const std::vector<AutoRec::Pt>& a, const std::vector<AutoRec::Pt>& b);
} // namespace testing_support
