#pragma once

#include <algorithm>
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

    /** Stores `count` samples in turn, as `count` calls of `write`: in at
        most two copies, split where the buffer wraps. */
    void write (const float* samples, int count) noexcept
    {
        for (int done = 0; done < count;)
        {
            const int n = std::min (count - done, (int) (length() - writePos));
            std::copy (samples + done, samples + done + n, buffer.begin() + writePos);
            writePos = (writePos + n) & indexMask;
            done += n;
        }
    }

    /** Copies out `count` samples in the order written, the first `distance`
        positions before the write index. */
    void readBack (int32_t distance, float* to, int count) const noexcept
    {
        int32_t from = (writePos - distance) & indexMask;
        for (int done = 0; done < count;)
        {
            const int n = std::min (count - done, (int) (length() - from));
            std::copy (buffer.begin() + from, buffer.begin() + from + n, to + done);
            from = (from + n) & indexMask;
            done += n;
        }
    }

    const float* data() const noexcept { return buffer.data(); }

private:
    std::vector<float> buffer;
    int32_t indexMask = 0;
    int32_t writePos = 0;
};
} // namespace pelto
