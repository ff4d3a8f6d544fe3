#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace pelto
{
/** The preferences every plug-in of the maker shares on one machine: theme and
    interface language, in "settings.json" of the maker's folder. The
    environment variables TARVEN_THEME and TARVEN_LANG pin them for the process. */
class Settings
{
public:
    Settings() = delete;

    /** Process-wide language cache, so french() is cheap enough to call whenever
        a text is built. */
    struct LangCache
    {
        std::atomic<int32_t> flag { -1 };       // -1 not read yet, 0 English, 1 French
        std::atomic<uint32_t> lastCheck { 0 };  // ms counter at the last look at the file
        std::atomic<int64_t> fileTime { 0 };    // file time (ms) at the last parse
    };

    static LangCache& langCache()
    {
        static LangCache cache;
        return cache;
    }

    static juce::File file();

    /** Theme id 0..4. Reads the file on every call. */
    static int theme();

    /** True when the interface is to be French. Looks at the file at most every
        250 ms and parses it only when its modification time changed. */
    static bool french();

    /** Stores one key, keeping every other key and their order. */
    static void set (const juce::String& key, const juce::var& value);

    /** The file's modification time in ms, 0 when it cannot be examined. */
    static int64_t fileTimeMs();

private:
    static juce::var readFile();
};
} // namespace pelto
