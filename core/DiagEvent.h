#pragma once

#include <cstdint>

namespace tarven::diag
{
/** One change between sound and silence of one instance's output. */
struct Ev
{
    double t;         // seconds on the high-resolution counter
    uint64_t id;      // the instance id
    char what[16];    // "SON" or "SILENCE"
    float level;      // the block's output peak, dB
    float silence;    // for "SON", seconds of the silence that just ended
    char name[48];    // the instance's diagnostic name
};

static_assert (sizeof (Ev) == 88);
} // namespace tarven::diag
