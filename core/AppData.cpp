/*
 * Finds the per-user folders and reads and writes files, keeping no state between calls. The
 * reader hands back the whole file or nothing, and the writer finishes its text in a temporary
 * file beside the target before swapping it in. Both report failure by returning false.
 */
#include "core/AppData.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelto
{
juce::File appDataDir()
{
    // Testing for a leading slash also turns away an empty value.
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/')
        return juce::File (juce::String::fromUTF8 (xdg));

    const char* home = std::getenv ("HOME");
    const auto homeDir = (home != nullptr && *home == '/')
                             ? juce::File (juce::String::fromUTF8 (home))
                             : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return homeDir.getChildFile (".config");
}

juce::File tarvenDir()
{
    return appDataDir().getChildFile ("Tarven");
}

bool isRegularFile (const juce::File& file)
{
    struct stat st {};
    // stat follows links, so a link is judged by what it points to.
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &st) == 0 && S_ISREG (st.st_mode);
}

bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (file == juce::File())
        return false;

    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    // Checked on what was opened, so nothing swapped in after a look at the
    // path is read either.
    struct stat st {};
    bool ok = ::fstat (fd, &st) == 0 && S_ISREG (st.st_mode) && (uint64_t) st.st_size <= maxBytes;

    // Read at most one byte more than allowed, whatever size the file claims.
    char chunk[16384];
    while (ok)
    {
        // With maxBytes 10 and 10 bytes held, one more is asked for: end of file then means the
        // file fits, an eleventh byte that it is too long.
        const auto wanted = std::min (sizeof (chunk), maxBytes + 1 - bytes.getSize());
        const auto got = ::read (fd, chunk, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        bytes.append (chunk, (size_t) got);
        ok = bytes.getSize() <= maxBytes;
    }
    ::close (fd);

    if (! ok)
        bytes.reset();
    return ok;
}

bool replaceFileWithCrlfText (const juce::File& target, const juce::String& text)
{
    (void) target.getParentDirectory().createDirectory();

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        // The inner block closes the stream before the file is moved.
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;

        // "\r\n" line ends whatever the text used; no byte-order mark.
        out.writeText (text, false, false, "\r\n");
        // Flushed first, so a failed write of buffered text shows in the status.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace pelto
