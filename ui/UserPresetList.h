#pragma once

#include "core/ProcessorBase.h"

#include <cstdint>

namespace pelto::ui
{
/** The names in the user-preset folder, as the control bar shows them, without
    listing the folder on every tick: the folder's modification time (to the
    nanosecond) is looked at once every `ticksPerLook` ticks, and the folder is
    listed again only when that time moved. Renaming, adding or removing a file
    moves it, and so does replacing one, which goes through a temporary file. */
class UserPresetList
{
public:
    static constexpr int ticksPerLook = 15; // about once a second at 66 ms

    explicit UserPresetList (const ProcessorBase& processor);

    const juce::StringArray& names() const { return listed; }

    /** One timer tick; true when the names changed. */
    bool tick();

    /** Looks at the folder now; true when the names changed. `force` lists it
        even when its time did not move (after the bar's own writes, which can
        fall within one tick of the file system's clock). */
    bool refresh (bool force = false);

    int listings = 0; // folder listings so far
    int looks = 0;    // looks at the folder's time so far

private:
    /** The folder's modification time in ns; 0 when it cannot be examined. */
    int64_t folderTime() const;

    const ProcessorBase& processor;
    juce::StringArray listed;
    int64_t listedTime = -1;
    int ticks = 0;
};
} // namespace pelto::ui
