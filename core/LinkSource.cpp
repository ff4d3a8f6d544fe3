/*
 * Builds a fresh list by polling the bus slot by slot, so its entries are not from one instant.
 */
#include "core/LinkSource.h"

namespace pelto::link
{
std::vector<Source> liveSources (const Bus& bus, int except)
{
    std::vector<Source> found;
    if (! bus.isMapped())
        return found;

    for (int i = 0; i < kSlotCount; ++i)
    {
        if (i == except || ! bus.isLive (i))
            continue;
        auto name = bus.nameOf (i);
        if (name.isEmpty())
            continue;
        // Position -1 asks for the newest group.
        found.push_back ({ i, std::move (name), bus.read (i, -1, 0), bus.kindOf (i) == 1 });
    }
    return found;
}
} // namespace pelto::link
