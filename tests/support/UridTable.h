#pragma once

// A host's URI table for LV2 plug-ins run by tests and benches: URIDs from 1
// in the order first asked for, with the map and unmap features that hand
// them out.

#include <lv2/urid/urid.h>

#include <string>
#include <vector>

namespace testing_support
{
struct UridTable
{
    std::vector<std::string> uris;

    /** The URID of `uri`, or 0 while it was never mapped. */
    LV2_URID find (const char* uri) const
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);
        return 0;
    }

    LV2_URID map (const char* uri)
    {
        if (const auto found = find (uri))
            return found;
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    const char* unmap (LV2_URID urid) const
    {
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    /** The features' data, pointing at this table, which must outlive them. */
    LV2_URID_Map mapData()
    {
        return { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridTable*> (h)->map (uri); } };
    }

    LV2_URID_Unmap unmapData()
    {
        return { this, [] (LV2_URID_Unmap_Handle h, LV2_URID u) { return static_cast<const UridTable*> (h)->unmap (u); } };
    }
};
} // namespace testing_support
