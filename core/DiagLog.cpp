/*
 * Turns changes between sound and silence into lines of a log file. noteOutput compares a block's
 * peak with the last state and queues an event on a change; the log's own thread wakes about every
 * 200 ms, formats what is queued and appends it. The marker is looked for once, in the
 * constructor, and decides whether events are accepted and the thread runs at all. The queue lets
 * noteOutput hand over its event without waiting for the file, and a mutex keeps flush to one
 * caller at a time.
 */
#include "core/DiagLog.h"

#include "core/AppData.h"
#include "core/Utf8.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarven::diag
{
namespace
{
constexpr float kSilentPeak = 1.0e-4f; // -80 dB

/** Copies a zero-terminated text into a fixed field, cut on a character
    boundary so the field stays well-formed UTF-8. */
template <size_t N>
void copyField (char (&field)[N], const char* text) noexcept
{
    const auto length = pelto::utf8::prefixLength (text, std::strlen (text), N - 1, N);
    std::memcpy (field, text, length);
    std::memset (field + length, 0, N - length);
}

/** Bytes of the text with every "\n" written as "\r\n". */
juce::MemoryBlock crlfBytes (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeText (text, false, false, "\r\n");
    return out.getMemoryBlock();
}
} // namespace

Log& Log::get()
{
    static Log log (pelto::tarvenDir());
    return log;
}

Log::Log (const juce::File& folder, const pelto::Clock& c)
    : juce::Thread ("Tarven diag"), clock (c)
{
    const auto marker = folder.getChildFile ("tarven_diag.on");
    enabled = marker.existsAsFile();
    if (! enabled)
        return;

    file = folder.getChildFile ("tarven_diag.log");
    append (headerText (juce::Time (clock.wallMs())));
    startThread (juce::Thread::Priority::low);
}

Log::~Log()
{
    // The thread is stopped first, then a last flush writes what was queued after its final round.
    stopThread (1000);
    flush();
}

void Log::run()
{
    while (! threadShouldExit())
    {
        wait (200);
        flush();
    }
}

bool Log::push (const Ev& event) noexcept
{
    return enabled && queue.push (event);
}

void Log::noteOutput (int32_t& soundState, double& silenceStart, float peak, int64_t id,
                      const char* name) noexcept
{
    // A peak of exactly 1e-4 still counts as silence.
    const int32_t sounding = peak > kSilentPeak ? 1 : 0;
    if (sounding == soundState)
        return;

    const double now = clock.hiResMs() / 1000.0;
    // On the first block the state is unknown, so it is only stored; without this an instance
    // would log a change as it starts.
    if (soundState != -1)
    {
        Ev e {};
        e.t = now;
        e.id = (uint64_t) id;
        copyField (e.what, sounding ? "SON" : "SILENCE");
        // The added 1e-9 keeps the logarithm finite: a peak of 0 gives -180 dB.
        e.level = (float) (20.0 * std::log10 ((double) peak + 1.0e-9));
        e.silence = sounding ? (float) (now - silenceStart) : 0.0f;
        copyField (e.name, name);
        push (e);
    }

    soundState = sounding;
    if (! sounding)
        silenceStart = now;
}

juce::String Log::headerText (juce::Time now)
{
    return "\n==== " + now.toString (true, true, true, true)
           + juce::String::fromUTF8 (" : mouchard Tarven allum\xc3\xa9\n");
}

juce::String Log::lineText (const Ev& e, juce::Time now)
{
    // One byte longer than the field, so a name that fills all 48 bytes still ends in zero for
    // strlen.
    char name[sizeof (e.name) + 1] = {};
    std::memcpy (name, e.name, sizeof (e.name));
    const auto nameLength = pelto::utf8::prefixLength (name, std::strlen (name), sizeof (e.name), sizeof (e.name));

    char what[sizeof (e.what) + 1] = {};
    std::memcpy (what, e.what, sizeof (e.what));

    return now.formatted ("%H:%M:%S") + "  t=" + juce::String (e.t, 3) + "s  "
           + juce::String::fromUTF8 (name, (int) nameLength) + " #" + juce::String::toHexString ((int) (e.id & 0xffffu))
           + "  " + juce::String (what) + "  " + juce::String (e.level, 2) + "  " + juce::String (e.silence, 2) + "\n";
}

void Log::flush()
{
    // takeAll allows one consumer at a time, and flush is public, so callers besides the log's
    // thread may reach it.
    const std::lock_guard<std::mutex> lock (flushing);

    juce::String text;
    const auto now = juce::Time (clock.wallMs());
    const auto n = queue.takeAll ([&] (const Ev& e) { text += lineText (e, now); });
    if (n > 0)
        append (text);
}

bool Log::append (const juce::String& text) const
{
    // The maker's folder is the user's, but never write through a link planted
    // in place of the log, nor block on a pipe or device put there.
    const int fd = ::open (file.getFullPathName().toRawUTF8(),
                           O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    struct stat st {};
    bool ok = ::fstat (fd, &st) == 0 && S_ISREG (st.st_mode);
    if (ok)
    {
        const auto bytes = crlfBytes (text);
        const auto* p = static_cast<const char*> (bytes.getData());
        size_t left = bytes.getSize();
        while (ok && left > 0)
        {
            const auto written = ::write (fd, p, left);
            // An interrupted write is tried again, a short one goes on from where it stopped, and
            // an error or zero ends the loop with false.
            if (written < 0 && errno == EINTR)
                continue;
            ok = written > 0;
            if (ok)
            {
                p += written;
                left -= (size_t) written;
            }
        }
    }
    ::close (fd);
    return ok;
}
} // namespace tarven::diag
