// Writes the seed corpus of the state fuzzer: chunks saved by a real
// processor, from a fresh one to one with every kind of lane.
//   brimlet_state_seeds <folder>

#include "core/Processor.h"

#include <cstdlib>
#include <iostream>

namespace
{
using Pt = AutoRec::Pt;

// Index of the lane driven by the parameter, or -1. fill() indexes arrays with the result
// unchecked, so its ids must name existing lanes.
int laneOf (const AutoRec& rec, const juce::String& id)
{
    for (size_t i = 0; i < rec.lanes.size(); ++i)
        if (rec.lanes[i].param->getParameterID() == id)
            return (int) i;
    return -1;
}

juce::MemoryBlock saved (BrimletProcessor& proc)
{
    juce::MemoryBlock chunk;
    proc.getStateInformation (chunk);
    return chunk;
}

// Takes the value in the parameter's own units and normalises it, since the host call expects
// 0..1. The id must exist.
void setReal (BrimletProcessor& proc, const char* id, float value)
{
    auto* param = proc.params->getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** Parameters, window properties and one lane of each kind. */
void fill (BrimletProcessor& proc)
{
    setReal (proc, "rev_time", 3.2f);
    setReal (proc, "dly_time", 6.0f);
    setReal (proc, "space_on", 0.0f);
    setReal (proc, "sortie", -2.5f);

    auto& tree = proc.params->state;
    tree.setProperty ("preset", 3, nullptr);
    tree.setProperty ("page", 1, nullptr);
    tree.setProperty ("splash_done", true, nullptr);
    tree.setProperty ("uiZoom", 1.25, nullptr);
    tree.setProperty ("auto_drawer", false, nullptr);
    // Quotes, an ampersand and angle brackets make the saved XML escape its text; the next
    // property adds a non-ASCII character.
    tree.setProperty ("key_source", "Lead \"A\" & <B>", nullptr);
    tree.setProperty ("char_colour", juce::String::fromUTF8 ("chaleur é"), nullptr);

    auto& rec = *proc.autoRec;
    // Four points with differing shape values, including a negative fractional one, then a lane
    // holding a single point.
    rec.setPoints (laneOf (rec, "rev_mix"), { { 0.0, 0.2f, 0.0f }, { 4.0, 0.8f, 3.0f }, { 8.0, 0.4f, 5.0f }, { 12.0, 0.6f, -0.5f } }, false);
    rec.setPoints (laneOf (rec, "rev_time"), { { 2.0, 0.5f, 0.0f } }, false);
    {
        // The direct writes to the lanes below are made under the lock. It is not re-entrant, so
        // nothing in this block may take it again.
        const juce::SpinLock::ScopedLockType sl (rec.lock);
        auto& clip = rec.lanes[(size_t) laneOf (rec, "dly_mix")];
        clip.flPts = { { 0.0, 0.1f, 0.0f }, { 1.0, 0.3f, 0.0f }, { 2.0, 0.2f, 0.0f } };
        // fl and its atomic copy flActive must agree, so both are set together.
        clip.fl = true;
        rec.flActive[(size_t) laneOf (rec, "dly_mix")] = true;
        // This lane now holds both kinds of points, while its fl is left untouched.
        rec.lanes[(size_t) laneOf (rec, "rev_time")].flPts = { { 2.0, 0.9f, 0.0f } };
    }
    rec.flMute[(size_t) laneOf (rec, "space_level")] = true;
    rec.read = false;
}

bool write (const juce::File& folder, const char* name, const juce::MemoryBlock& chunk)
{
    return folder.getChildFile (name).replaceWithData (chunk.getData(), chunk.getSize());
}
} // namespace

// Returns 0 when the writes succeeded, 1 when one failed and 2 for a wrong argument count.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: brimlet_state_seeds <folder>\n";
        return 2;
    }
    ::setenv ("XDG_CONFIG_HOME", "/nonexistent/brimlet-seeds", 1);

    // An absolute argument is used as it is; a relative one starts at the working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    (void) folder.createDirectory();
    bool ok = true;

    {
        BrimletProcessor fresh;
        // The write stands before "&& ok" so that an earlier failure does not skip it.
        ok = write (folder, "fresh.bin", saved (fresh)) && ok;
    }
    {
        BrimletProcessor proc;
        fill (proc);
        // The chunk is JUCE's binary XML: 8 header bytes, the UTF-8 text and a closing zero byte,
        // hence the offset of 8 and the length less 9 below.
        const auto chunk = saved (proc);
        ok = write (folder, "lanes.bin", chunk) && ok;

        // The same lanes from before shape codes were kept.
        const auto text = juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
        if (auto xml = juce::parseXML (text.replace (" pv=\"2\"", " pv=\"1\"")))
        {
            juce::MemoryBlock old;
            // Packed again rather than patched in place, so the header matches the new text.
            juce::AudioProcessor::copyXmlToBinary (*xml, old);
            ok = write (folder, "lanes-pv1.bin", old) && ok;
        }
    }
    {
        // A long recording on two lanes.
        BrimletProcessor proc;
        auto& rec = *proc.autoRec;
        std::vector<Pt> pts;
        // Positions run from 0 to 63.75 in quarter steps, the sine stays within 0..1, and every
        // third point has shape 3.
        for (int i = 0; i < 256; ++i)
            pts.push_back ({ i * 0.25, 0.5f + 0.5f * std::sin ((float) i * 0.1f), i % 3 == 0 ? 3.0f : 0.0f });
        rec.setPoints (laneOf (rec, "dly_fb"), pts, false);
        rec.setPoints (laneOf (rec, "space_time"), pts, false);
        ok = write (folder, "long.bin", saved (proc)) && ok;
    }

    return ok ? 0 : 1;
}
