// Three threads on one processor's automation recorder for a bounded time:
// an audio thread playing blocks with playback on, a host thread automating
// the parameters, and this thread, the message thread, making the user's
// gestures and edits on the same parameters and running the timer's work.
// Built with ThreadSanitizer, a data race ends the run with a report; a
// thread that stops making progress is a deadlock and ends it too.

#include "core/Processor.h"
#include "support/FakePlayHead.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// Contested lanes: floats, a choice and a switch, each with a recorded curve.
const char* const kIds[] = { "rev_mix", "rev_time", "dly_fb", "dly_time", "space_level", "rev_on", "mix", "sortie" };
constexpr int kIdCount = (int) (sizeof (kIds) / sizeof (kIds[0]));

enum Party
{
    audio,
    host,
    user,
    partyCount
};
const char* const kPartyNames[] = { "audio", "host", "user" };

/** Ends the process when some party stops making progress while the run lasts. */
class Watchdog
{
public:
    explicit Watchdog (std::array<std::atomic<int64_t>, partyCount>& beats) : heartbeats (beats) {}

    void run (const std::atomic<bool>& finished)
    {
        std::array<int64_t, partyCount> seen {};
        std::array<Clock::time_point, partyCount> movedAt;
        movedAt.fill (Clock::now());

        while (! finished.load())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            const auto now = Clock::now();
            for (int p = 0; p < partyCount; ++p)
            {
                const auto beat = heartbeats[(size_t) p].load();
                if (beat != seen[(size_t) p])
                {
                    seen[(size_t) p] = beat;
                    movedAt[(size_t) p] = now;
                }
                else if (now - movedAt[(size_t) p] > std::chrono::seconds (10) && ! finished.load())
                {
                    std::fprintf (stderr, "deadlock: the %s thread made no progress for 10 s\n", kPartyNames[p]);
                    std::fflush (stderr);
                    std::_Exit (3);
                }
            }
        }
    }

private:
    std::array<std::atomic<int64_t>, partyCount>& heartbeats;
};

juce::RangedAudioParameter& paramOf (BrimletProcessor& proc, int which)
{
    return *proc.params->getParameter (kIds[which]);
}

std::vector<AutoRec::Pt> someCurve (std::mt19937& random)
{
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    std::vector<AutoRec::Pt> pts;
    for (double beat = 0.0; beat <= 16.0; beat += 2.0)
        pts.push_back ({ beat, value (random), (float) (random() % 6) });
    return pts;
}
} // namespace

int main (int argc, char** argv)
{
    const int runMs = argc > 1 ? std::atoi (argv[1]) : 3000;

    testing_support::TempHome home;
    const juce::ScopedJuceInitialiser_GUI messageThread;

    std::array<std::atomic<int64_t>, partyCount> heartbeats {};
    std::atomic<bool> stop { false };
    std::atomic<bool> finished { false };
    int64_t playedBlocks = 0;

    Watchdog watchdog (heartbeats);
    std::thread watcher ([&] { watchdog.run (finished); });

    {
        BrimletProcessor proc;
        auto& rec = *proc.autoRec;
        rec.blockSec = 0.005;
        rec.armed = true;

        std::mt19937 random (1234);
        for (int i = 0; i < kIdCount; ++i)
            rec.setPoints (rec.laneOf[(size_t) paramOf (proc, i).getParameterIndex()], someCurve (random), false);

        std::thread audioThread ([&] {
            testing_support::FakePlayHead head;
            head.playing = true;
            int64_t n = 0;
            while (! stop.load())
            {
                // Loops over four bars, with short stops and host recording now and then.
                head.ppq += 0.01;
                if (head.ppq > 16.0)
                    head.ppq = 0.0;
                head.playing = (n % 700) >= 20;
                head.recording = (n % 1500) >= 750;
                rec.beginBlock (&head);
                rec.playBack();
                playedBlocks = ++n;
                heartbeats[audio]++;
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
        });

        std::thread hostThread ([&] {
            std::mt19937 hostRandom (99);
            float ramp = 0.0f;
            while (! stop.load())
            {
                const int which = (int) (hostRandom() % (unsigned) kIdCount);
                ramp = ramp > 0.99f ? 0.0f : ramp + 0.01f;
                paramOf (proc, which).setValueNotifyingHost (hostRandom() % 4 == 0 ? 0.5f : ramp);
                heartbeats[host]++;
                if (hostRandom() % 8 == 0)
                    std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

        // The user, the window and the timer, on the message thread.
        const auto deadline = Clock::now() + std::chrono::milliseconds (runMs);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        auto lastTick = Clock::now();
        while (Clock::now() < deadline)
        {
            const int which = (int) (random() % (unsigned) kIdCount);
            auto& param = paramOf (proc, which);
            const int lane = rec.laneOf[(size_t) param.getParameterIndex()];
            const bool inGesture = random() % 3 != 0;

            if (inGesture)
                param.beginChangeGesture();
            for (int move = 0; move < 4; ++move)
                param.setValueNotifyingHost (value (random));
            if (inGesture)
                param.endChangeGesture();

            switch (random() % 16)
            {
                case 0: rec.setPoints (lane, someCurve (random), true); break;
                case 1: rec.stepUndo (rec.undo, rec.redo); break;
                case 2: rec.stepUndo (rec.redo, rec.undo); break;
                case 3: rec.releaseFl (lane); break;
                case 4: (void) rec.lanesData(); break;
                case 5: (void) rec.valueText (lane, value (random)); break;
                case 6: rec.armed = ! rec.armed.load(); break;
                case 7: if (random() % 8 == 0) rec.clear (lane); break;
                case 8: if (random() % 32 == 0) rec.clearAll(); break;
                default: break;
            }

            if (Clock::now() - lastTick > std::chrono::milliseconds (5))
            {
                rec.timerCallback();
                lastTick = Clock::now();
            }
            heartbeats[user]++;
        }

        stop = true;
        audioThread.join();
        hostThread.join();
        // A stopped transport closes any gesture still open towards the host.
        testing_support::FakePlayHead stopped;
        rec.beginBlock (&stopped);
        rec.timerCallback();
    }

    finished = true;
    watcher.join();

    std::printf ("blocks %lld, host moves %lld, user rounds %lld\n", (long long) playedBlocks,
                 (long long) heartbeats[host].load(), (long long) heartbeats[user].load());
    if (playedBlocks == 0 || heartbeats[host].load() == 0 || heartbeats[user].load() == 0)
    {
        std::fprintf (stderr, "a thread never ran\n");
        return 1;
    }
    return 0;
}
