#pragma once

#include "core/Clock.h"
#include "core/DiagEvent.h"
#include "core/DiagQueue.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace tarven::diag
{
/** The optional support log of the process: while the marker file
    "tarven_diag.on" exists in the maker's folder when the log is created,
    every instance's changes between sound and silence are queued by the audio
    threads and appended to "tarven_diag.log" beside it every 200 ms. Without
    the marker nothing is written and the thread never starts. */
class Log : public juce::Thread
{
public:
    /** The process-wide log, created on first use. */
    static Log& get();

    /** A log whose marker and file live in `folder`. */
    explicit Log (const juce::File& folder, const pelto::Clock& clock = pelto::Clock::system());
    ~Log() override;

    bool isEnabled() const noexcept { return enabled; }
    const juce::File& logFile() const noexcept { return file; }

    /** Queues an event; dropped when the log is off or the queue is full. */
    bool push (const Ev& event) noexcept;

    /** The audio thread's watch over one instance's output: `peak` is the
        block's output peak, `soundState` (-1 unknown, 0 silent, 1 sounding)
        and `silenceStart` the instance's own state. Only changes after the
        first block make an event. */
    void noteOutput (int32_t& soundState, double& silenceStart, float peak, int64_t id,
                     const char* name) noexcept;

    /** Writes every queued event. */
    void flush();

    /** "\n==== <date and time> : mouchard Tarven allumé\n". */
    static juce::String headerText (juce::Time now);

    /** One event's line, "\n" included, formatted at local time `now`. */
    static juce::String lineText (const Ev& event, juce::Time now);

private:
    void run() override;
    bool append (const juce::String& text) const;

    const pelto::Clock& clock;
    bool enabled = false;
    juce::File file;
    EventQueue queue;
    std::mutex flushing;
};
} // namespace tarven::diag
