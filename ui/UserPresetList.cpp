/*
 * Keeps the preset names current at little cost: tick counts timer calls and passes every
 * fifteenth to refresh, which checks the folder's time before listing it.
 */
#include "ui/UserPresetList.h"

#include <sys/stat.h>

namespace pelto::ui
{
UserPresetList::UserPresetList (const ProcessorBase& owner) : processor (owner)
{
    refresh();
}

int64_t UserPresetList::folderTime() const
{
    struct stat st {};
    if (::stat (processor.userPresetDir ({}).getFullPathName().toRawUTF8(), &st) != 0)
        return 0;
    return (int64_t) st.st_mtim.tv_sec * 1000000000 + (int64_t) st.st_mtim.tv_nsec;
}

bool UserPresetList::tick()
{
    if (++ticks < ticksPerLook)
        return false;
    return refresh();
}

bool UserPresetList::refresh (bool force)
{
    // Any look, forced or not, restarts the wait.
    ticks = 0;
    ++looks;
    const auto time = folderTime();
    if (time == listedTime && ! force)
        return false;

    // Taken before listing: a change during the listing is seen next time.
    listedTime = time;
    ++listings;
    auto names = processor.userPresets ({});
    // The time can move while the names stay equal, as when a preset is replaced.
    if (names == listed)
        return false;
    listed = std::move (names);
    return true;
}
} // namespace pelto::ui
