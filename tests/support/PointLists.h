/*
 * Splits recorded points into plain lists of positions or values in their original order, and
 * compares whole lists, so that tests can check lanes without walking them.
 */
#pragma once

#include "core/AutoRec.h"

#include <vector>

namespace testing_support
{
/** Point lists taken apart and compared, for tests that check lanes. */
inline std::vector<double> positions (const std::vector<AutoRec::Pt>& pts)
{
    std::vector<double> out;
    for (const auto& p : pts)
        out.push_back (p.pos);
    return out;
}

inline std::vector<float> values (const std::vector<AutoRec::Pt>& pts)
{
    std::vector<float> out;
    for (const auto& p : pts)
        out.push_back (p.value);
    return out;
}

inline bool samePoints (const std::vector<AutoRec::Pt>& a, const std::vector<AutoRec::Pt>& b)
{
    // Checked first, so that the loop never reads past the end of `b`.
    if (a.size() != b.size())
        return false;
    // Equality is exact, with no tolerance, and order counts: the same points in another order
    // differ.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pos != b[i].pos || a[i].value != b[i].value || a[i].shape != b[i].shape)
            return false;
    return true;
}
} // namespace testing_support
