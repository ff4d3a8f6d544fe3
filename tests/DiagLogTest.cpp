// The diagnostic log: its marker, header and lines, the file it may write,
// and the queue several audio threads push into.

#include "core/DiagLog.h"
#include "support/AllocationCounter.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

using tarven::diag::Ev;
using tarven::diag::EventQueue;
using tarven::diag::Log;

namespace
{
/** Local time is UTC while the test runs, so the texts can be spelt out. */
class UtcZone
{
public:
    // Copies the old TZ text before setenv, which may invalidate the pointer from getenv. tzset()
    // makes the C library take up the new zone.
    UtcZone()
    {
        if (const char* tz = std::getenv ("TZ"))
            old = tz, hadZone = true;
        ::setenv ("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcZone()
    {
        if (hadZone)
            ::setenv ("TZ", old.c_str(), 1);
        else
            ::unsetenv ("TZ");
        ::tzset();
    }

private:
    std::string old;
    // Tells an unset TZ from an empty one, so the destructor can restore either.
    bool hadZone = false;
};

class DiagLog : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder().createDirectory()); }

    juce::File folder() const { return home.tarven(); }
    juce::File marker() const { return folder().getChildFile ("tarven_diag.on"); }
    juce::File logFile() const { return folder().getChildFile ("tarven_diag.log"); }

    // Decodes the file's bytes as they are, so the CR LF endings and the accented header can be
    // compared exactly.
    static juce::String bytesOf (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        return juce::String::fromUTF8 (static_cast<const char*> (m.getData()), (int) m.getSize());
    }

    UtcZone utc;
    testing_support::TempHome home;
    // 20 Dec 2026 6:41:25 UTC
    testing_support::ManualClock clock { 1'797'748'885'000, 5'000'000.0 };
};

// Starts from a zeroed event, so level and silence print as 0.00. Both texts must fit their fixed
// fields, since strcpy does not check.
Ev event (uint64_t id, const char* what)
{
    Ev e {};
    e.t = 12.5;
    e.id = id;
    std::strcpy (e.what, what);
    std::strcpy (e.name, "Voice");
    return e;
}
} // namespace

TEST_F (DiagLog, SoundSilenceSoundWritesHeaderAndLines)
{
    ASSERT_TRUE (marker().create());
    {
        // The inner scope matters: destroying the log gets the queued lines written, so the file
        // is read only after the closing brace.
        Log log (folder(), clock);
        ASSERT_TRUE (log.isEnabled());
        EXPECT_TRUE (log.isThreadRunning());
        EXPECT_EQ (log.getThreadName(), "Tarven diag");

        // The caller keeps this state between blocks. With -1 nothing is known yet, so the first
        // block sets the state without writing a line.
        int32_t state = -1;
        double silenceStart = 0.0;
        const char* name = "Lead Vox / Brimlet";
        const int64_t id = 0x12345678000003f1;

        log.noteOutput (state, silenceStart, 0.5f, id, name); // first block: only recorded
        clock.advanceHiResMs (1000.0);
        log.noteOutput (state, silenceStart, 0.5f, id, name); // no change
        log.noteOutput (state, silenceStart, 0.0001f, id, name); // -80 dB counts as silent
        clock.advanceHiResMs (2500.0);
        log.noteOutput (state, silenceStart, 0.0f, id, name);
        // 0.0667 is 20 * log10 (0.0667) = -23.52 dB. Silence began at 5001.0 s and ends at 5003.5
        // s, hence 2.50. Only the high-resolution clock advances, so both lines carry the same
        // time of day.
        log.noteOutput (state, silenceStart, 0.0667f, id, name);
        EXPECT_EQ (state, 1);
    }

    EXPECT_EQ (bytesOf (logFile()),
               juce::String::fromUTF8 ("\r\n==== 20 Dec 2026 6:41:25 : mouchard Tarven allum\xc3\xa9\r\n"
                                       "06:41:25  t=5001.000s  Lead Vox / Brimlet #3f1  SILENCE  -80.00  0.00\r\n"
                                       "06:41:25  t=5003.500s  Lead Vox / Brimlet #3f1  SON  -23.52  2.50\r\n"));
}

TEST_F (DiagLog, LineFields)
{
    const auto at = juce::Time (clock.wallMs() + 7 * 3600 * 1000);
    struct Case
    {
        uint64_t id;
        const char* what;
        float level, silence;
        const char* line;
    };
    // Only the low 16 bits of the id are shown, in hex: 0xabcd0000 gives #0. Lines end in a bare
    // \n here and get their \r\n when written to the file.
    const Case cases[] = {
        { 0x3f1, "SON", -23.467f, 2.514f, "13:41:25  t=12.500s  Voice #3f1  SON  -23.47  2.51\n" },
        { 0xabcd0000, "SILENCE", -180.0f, 0.0f, "13:41:25  t=12.500s  Voice #0  SILENCE  -180.00  0.00\n" },
        { 0xffff, "SON", 0.0f, 0.0f, "13:41:25  t=12.500s  Voice #ffff  SON  0.00  0.00\n" },
    };
    for (const auto& c : cases)
    {
        auto e = event (c.id, c.what);
        e.level = c.level;
        e.silence = c.silence;
        EXPECT_EQ (Log::lineText (e, at), c.line);
    }

    // A name that fills its field, or ends in a cut character, is shown whole.
    auto e = event (1, "SON");
    // Fills all 48 bytes and leaves no terminator, so the reader has to stop at the field's size.
    std::memset (e.name, 'x', sizeof (e.name));
    EXPECT_TRUE (Log::lineText (e, at).contains (" " + juce::String::repeatedString ("x", 48) + " #1 "));
    // The last byte opens a two-byte UTF-8 character that never comes, so it is left out.
    std::strcpy (e.name, "Caf\xc3");
    EXPECT_TRUE (Log::lineText (e, at).contains (" Caf #1 "));
}

TEST_F (DiagLog, WithoutMarkerNothingIsTouchedAndNoThreadRuns)
{
    // Covers a folder without a marker and a folder that does not exist; counting the children of
    // the first also shows that the second was not created.
    for (const auto& place : { folder(), folder().getChildFile ("missing") })
    {
        SCOPED_TRACE (place.getFullPathName());
        {
            Log log (place, clock);
            EXPECT_FALSE (log.isEnabled());
            EXPECT_FALSE (log.isThreadRunning());
            int32_t state = -1;
            double silenceStart = 0.0;
            log.noteOutput (state, silenceStart, 0.5f, 1, "x");
            log.noteOutput (state, silenceStart, 0.0f, 1, "x");
            EXPECT_FALSE (log.push (event (1, "SON")));
            log.flush();
        }
        EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }

    // A folder in the marker's place is no marker.
    ASSERT_TRUE (marker().createDirectory());
    Log log (folder(), clock);
    EXPECT_FALSE (log.isEnabled());
    EXPECT_FALSE (logFile().exists());
}

TEST_F (DiagLog, LinkInPlaceOfTheLogIsNotFollowed)
{
    ASSERT_TRUE (marker().create());
    const auto elsewhere = home.home().getChildFile ("precious.txt");
    ASSERT_TRUE (home.home().createDirectory());
    ASSERT_TRUE (elsewhere.replaceWithText ("keep"));
    ASSERT_TRUE (elsewhere.createSymbolicLink (logFile(), true));
    {
        Log log (folder(), clock);
        ASSERT_TRUE (log.isEnabled());
        EXPECT_TRUE (log.push (event (1, "SON")));
        log.flush();
    }
    // The event was accepted, yet it reached neither the target nor a new file put in place of the
    // link.
    EXPECT_EQ (elsewhere.loadFileAsString(), "keep");
    EXPECT_TRUE (logFile().isSymbolicLink());
}

TEST_F (DiagLog, RemovedLogFileComesBackWithoutHeader)
{
    ASSERT_TRUE (marker().create());
    Log log (folder(), clock);
    // The header is written on construction, so the file exists before any event.
    ASSERT_TRUE (logFile().existsAsFile());
    ASSERT_TRUE (logFile().deleteFile());

    EXPECT_TRUE (log.push (event (1, "SON")));
    log.flush();
    // The header belongs to the start of a log, not to the file: the recreated file holds just the
    // event line.
    EXPECT_EQ (bytesOf (logFile()), "06:41:25  t=12.500s  Voice #1  SON  0.00  0.00\r\n");
}

TEST_F (DiagLog, FullQueueDropsEvents)
{
    EventQueue queue;
    int accepted = 0;
    for (int i = 0; i < 5000; ++i)
        accepted += queue.push (event ((uint64_t) i, "SON")) ? 1 : 0;
    // Nobody reads meanwhile, so the queue fills at 4095 and refuses the other 905. The ids taken
    // out below run from 0, which shows that old events are kept and new ones dropped.
    EXPECT_EQ (accepted, 4095);

    uint64_t expectedId = 0;
    bool inOrder = true;
    EXPECT_EQ (queue.takeAll ([&] (const Ev& e) { inOrder = inOrder && e.id == expectedId++; }), 4095u);
    EXPECT_TRUE (inOrder);
    EXPECT_EQ (queue.takeAll ([] (const Ev&) {}), 0u);
    // Emptying the queue makes room again.
    EXPECT_TRUE (queue.push (event (1, "SON")));
}

TEST_F (DiagLog, SeveralProducersLoseAndRepeatNothing)
{
    EventQueue queue;
    constexpr int producers = 4, perProducer = 20000;
    std::vector<std::vector<int>> seen (producers);
    std::atomic<int> running { producers };

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back ([&, p] {
            // i moves on only after an accepted push, so a full queue means a retry and not a gap.
            // The id carries the producer in its upper 32 bits and the counter in the lower.
            for (int i = 0; i < perProducer;)
                if (queue.push (event ((uint64_t) p << 32 | (uint64_t) i, "SON")))
                    ++i;
                else
                    std::this_thread::yield();
            --running;
        });

    // Runs on this thread alone, so seen needs no lock.
    const auto collect = [&] (const Ev& e) { seen[e.id >> 32].push_back ((int) (e.id & 0xffffffff)); };
    while (running.load() > 0)
        queue.takeAll (collect);
    for (auto& t : threads)
        t.join();
    // Picks up events pushed between the last pass of the loop and the moment the final producer
    // counted itself out.
    queue.takeAll (collect);

    for (int p = 0; p < producers; ++p)
    {
        ASSERT_EQ ((int) seen[(size_t) p].size(), perProducer);
        // Order is promised per producer only; how the producers interleave is left open.
        for (int i = 0; i < perProducer; ++i)
            ASSERT_EQ (seen[(size_t) p][(size_t) i], i) << "producer " << p;
    }
}

TEST_F (DiagLog, NoteAndPushNeitherAllocateNorWait)
{
    ASSERT_TRUE (marker().create());
    Log log (folder(), clock);
    ASSERT_TRUE (log.isEnabled());

    int32_t state = -1;
    double silenceStart = 0.0;
    // Created after the log, so the allocations of its setup are not counted.
    testing_support::AllocationCounter counter;
    for (int block = 0; block < 200; ++block)
        log.noteOutput (state, silenceStart, block % 3 == 0 ? 0.0f : 0.25f, 7, "Lead Vox / Brimlet");
    EXPECT_TRUE (log.push (event (7, "SON")));
    EXPECT_EQ (counter.count(), 0);
}
