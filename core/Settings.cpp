/*
 * Answers which theme and language the interface uses and writes single preferences back to a
 * shared JSON file. A non-empty environment variable wins over the file. The theme is read from
 * disk whenever the variable is not set, while the language goes through the atomics of
 * langCache(), which french() and set() both keep up to date. Saving rereads the whole file,
 * changes one key and writes everything back.
 */
#include "core/Settings.h"

#include "core/AppData.h"
#include "core/JsonFile.h"
#include "core/NumberText.h"

#include <cstdlib>
#include <sys/stat.h>

namespace pelto
{
namespace
{
const char* nonEmptyEnv (const char* name)
{
    const char* v = std::getenv (name);
    return (v != nullptr && *v != 0) ? v : nullptr;
}

bool isFrench (const juce::var& root)
{
    return root.getProperty ("lang", "en").toString() == "fr";
}
} // namespace

juce::File Settings::file()
{
    return tarvenDir().getChildFile ("settings.json");
}

juce::var Settings::readFile()
{
    return JsonFile::readObject (file());
}

int64_t Settings::fileTimeMs()
{
    struct stat st {};
    if (::stat (file().getFullPathName().toRawUTF8(), &st) != 0)
        return 0;
    // 12 s and 345678901 ns give 12345: whole milliseconds, the rest cut off.
    return (int64_t) st.st_mtim.tv_sec * 1000 + (int64_t) st.st_mtim.tv_nsec / 1000000;
}

int Settings::theme()
{
    if (const char* env = nonEmptyEnv ("TARVEN_THEME"))
        return juce::jlimit (0, 4, NumberText::toInt (juce::String (env), 0));

    // A number is truncated, a numeric string parsed; anything else is 0.
    const double theme = NumberText::toNumber (readFile().getProperty ("theme", {}), 0.0);
    return (int) juce::jlimit (0.0, 4.0, theme);
}

bool Settings::french()
{
    if (const char* env = nonEmptyEnv ("TARVEN_LANG"))
        return juce::String::fromUTF8 (env) == "fr";

    auto& cache = langCache();
    const uint32_t now = juce::Time::getMillisecondCounter();
    const int32_t flag = cache.flag.load();

    // Unsigned subtraction survives the counter's wrap: now = 5 after a check at 4294967290 gives
    // 11 ms.
    if (flag >= 0 && (uint32_t) (now - cache.lastCheck.load()) <= 249u)
        return flag == 1;

    cache.lastCheck.store (now);
    const int64_t t = fileTimeMs();

    // A file that cannot be examined has time 0, which matches on later looks too, so its absence
    // is not parsed again.
    if (flag >= 0 && t == cache.fileTime.load())
        return flag == 1;

    // The time was taken before this read: a write landing in between leaves an older time in the
    // cache, and a later look parses again.
    const bool fr = isFrench (readFile());
    cache.fileTime.store (t);
    cache.flag.store (fr ? 1 : 0);
    return fr;
}

void Settings::set (const juce::String& key, const juce::var& value)
{
    const auto f = file();
    (void) f.getParentDirectory().createDirectory();

    juce::DynamicObject::Ptr obj;
    const auto current = readFile();
    // Anything but an object at the root is replaced by a fresh object.
    if (auto* existing = current.getDynamicObject())
        obj = existing->clone();
    else
        obj = new juce::DynamicObject();

    obj->setProperty (key, value);
    const juce::var root (obj.get());

    if (! JsonFile::writeObject (f, root))
        return;

    // The file now holds exactly what we wrote, so its language is known: keep
    // the cached flag in step with the new file time, whatever key changed.
    auto& cache = langCache();
    cache.fileTime.store (fileTimeMs());
    cache.flag.store (isFrench (root) ? 1 : 0);
}
} // namespace pelto
