#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelto
{
/** A circular float buffer whose length is a power of two, so positions wrap
    with a mask. Only `prepare` allocates. */
class Delay
{
public:
    /** Sizes the buffer to the smallest power of two not below `minimumLength`,
        zeroed, with the write index at 0. */
    void prepare (int minimumLength);

    /** Zeroes the samples; the length and write index stay. */
    void clear() noexcept;

    int length() const noexcept { return (int) buffer.size(); }
    int32_t mask() const noexcept { return indexMask; }
    int32_t writeIndex() const noexcept { return writePos; }

    /** The sample at any position, wrapped into the buffer. */
    float at (int32_t index) const noexcept { return buffer[(size_t) (index & indexMask)]; }

    /** The sample `distance` positions before the write index: 1 is the one written last. */
    float back (int32_t distance) const noexcept { return at (writePos - distance); }

    /** Stores a sample at the write index and advances it. */
    void write (float sample) noexcept
    {
        buffer[(size_t) writePos] = sample;
        writePos = (writePos + 1) & indexMask;
    }

    const float* data() const noexcept { return buffer.data(); }

private:
    std::vector<float> buffer;
    int32_t indexMask = 0;
    int32_t writePos = 0;
};
} // namespace pelto
