/*
 * Steps a real processor's recorder by hand, on a fake clock and play head, so that each block and
 * timer call falls at a known time. The readers copy a lane's state under the recorder's lock.
 */
#include "AutoRecRig.h"

#include <thread>

namespace testing_support
{
AutoRecRig::AutoRecRig()
    : rec (*proc.autoRec)
{
    rec.clock = clock.reader();
    rec.blockSec = kBlockMs / 1000.0;
}

int AutoRecRig::lane (const juce::String& id) const
{
    for (size_t i = 0; i < rec.lanes.size(); ++i)
        if (rec.lanes[i].param->getParameterID() == id)
            return (int) i;
    return -1;
}

juce::RangedAudioParameter& AutoRecRig::param (const juce::String& id) const
{
    auto* p = proc.params->getParameter (id);
    jassert (p != nullptr);
    return *p;
}

void AutoRecRig::block()
{
    clock.advance (kBlockMs);
    rec.beginBlock (&head);
    rec.playBack();
    // Moved after the block, so the recorder sees the position at its start; at 120 bpm a block
    // adds 0.02 beats.
    if (head.playing)
        head.ppq += kBlockMs / 60000.0 * head.bpm;
}

void AutoRecRig::blockAt (double ppq, bool playing)
{
    head.ppq = ppq;
    head.playing = playing;
    block();
}

void AutoRecRig::tick (double ms)
{
    clock.advance (ms);
    rec.timerCallback();
}

void AutoRecRig::playFor (double ms)
{
    head.playing = true;
    for (double t = 0.0; t < ms; t += kBlockMs)
    {
        block();
        // The count outlives the call: two runs of 20 ms tick once, on the third block.
        if (++blocksSinceTick == 3)
        {
            blocksSinceTick = 0;
            tick();
        }
    }
}

void AutoRecRig::hostSet (const juce::String& id, float v)
{
    auto& p = param (id);
    std::thread host ([&p, v] { p.setValueNotifyingHost (v); });
    // Joined at once, so the change is complete on return.
    host.join();
}

std::vector<AutoRec::Pt> AutoRecRig::points (const juce::String& id) const
{
    // `id` must name an existing lane, as the index is used unchecked.
    const juce::SpinLock::ScopedLockType sl (rec.lock);
    return rec.lanes[(size_t) lane (id)].pts;
}

std::vector<AutoRec::Pt> AutoRecRig::clipPoints (const juce::String& id) const
{
    const juce::SpinLock::ScopedLockType sl (rec.lock);
    return rec.lanes[(size_t) lane (id)].flPts;
}

bool AutoRecRig::hostDriven (const juce::String& id) const
{
    const juce::SpinLock::ScopedLockType sl (rec.lock);
    return rec.lanes[(size_t) lane (id)].fl;
}
} // namespace testing_support
