/*
 * Sizes and zeroes the circular sample buffer.
 */
#include "core/vox/Delay.h"

#include <algorithm>

namespace pelto
{
void Delay::prepare (int minimumLength)
{
    size_t size = 1;
    // A minimum of 5 gives 8; zero or less gives 1, with mask 0.
    while (size < (size_t) std::max (minimumLength, 1))
        size <<= 1;

    buffer.assign (size, 0.0f);
    indexMask = (int32_t) size - 1;
    writePos = 0;
}

void Delay::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}
} // namespace pelto
