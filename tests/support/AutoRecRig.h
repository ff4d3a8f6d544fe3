#pragma once

#include "core/Processor.h"
#include "support/FakeClock.h"
#include "support/FakePlayHead.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>

namespace testing_support
{
/** A real processor whose recorder runs on a fake clock and a fake play head.
    The thread that builds the rig becomes the message thread, so parameter
    changes it makes count as the user's; `hostSet` makes them from another
    thread, as a host playing its automation does. Blocks are 10 ms long. */
class AutoRecRig
{
public:
    static constexpr double kBlockMs = 10.0;

    AutoRecRig();

    int lane (const juce::String& id) const;
    juce::RangedAudioParameter& param (const juce::String& id) const;
    float value (const juce::String& id) const { return param (id).getValue(); }

    /** One audio block at the play head's position, `kBlockMs` after the previous one. */
    void block();
    /** One audio block at `ppq` beats. */
    void blockAt (double ppq, bool playing = true);
    /** The timer's work, `ms` after the clock's current reading. */
    void tick (double ms = 0.0);
    /** The transport runs for `ms`: blocks every 10 ms, the timer after every third. */
    void playFor (double ms);

    void userSet (const juce::String& id, float v) { param (id).setValueNotifyingHost (v); }
    void hostSet (const juce::String& id, float v);

    std::vector<AutoRec::Pt> points (const juce::String& id) const;
    std::vector<AutoRec::Pt> clipPoints (const juce::String& id) const;
    bool hostDriven (const juce::String& id) const;

    juce::ScopedJuceInitialiser_GUI messageThread;
    TempHome home;
    BrimletProcessor proc;
    AutoRec& rec;
    FakeClock clock;
    FakePlayHead head;

private:
    int blocksSinceTick = 0;
};
} // namespace testing_support
