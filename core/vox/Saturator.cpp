#include "core/vox/Saturator.h"

#include <cmath>

namespace pelto::vox
{
namespace
{
// Written once for a sample and for four lanes of them, with the same
// results: the oversampled block runs four at a time.

// (7,6) Pade approximant of tanh; within +-1 for |z| up to the clamp below.
template <typename Value>
[[gnu::always_inline]] inline Value padeTanh (Value z) noexcept
{
    const Value q = z * z;
    const Value numerator = z * (((q + 378.0f) * q + 17325.0f) * q + 135135.0f);
    const Value denominator = ((28.0f * q + 3150.0f) * q + 62370.0f) * q + 135135.0f;
    return numerator / denominator;
}

constexpr float kClamp = 4.97f;

template <typename Value>
[[gnu::always_inline]] inline Value clampToCurve (Value z) noexcept
{
    z = z > -kClamp ? z : -kClamp;
    return z < kClamp ? z : kClamp;
}

// Half plain tanh, half (by blend) a tanh of v + v^2 / 4, which bends the two
// half-waves differently; mixed with the input by `wet`.
template <typename Value>
[[gnu::always_inline]] inline Value saturate (Value v, float drive, float blend, float wet, float makeup) noexcept
{
    const Value bent = makeup * padeTanh (clampToCurve (drive * (v + 0.25f * v * v)));
    const Value plain = makeup * padeTanh (clampToCurve (drive * v));
    return v + wet * (plain + blend * (bent - plain) - v);
}

// The curve at given settings, its call forced in line as every function on
// eight lanes is (see Lanes.h).
struct Curve
{
    float drive, blend, wet, makeup;

    template <typename Value>
    [[gnu::always_inline]] Value operator() (Value v) const noexcept
    {
        return saturate (v, drive, blend, wet, makeup);
    }
};
} // namespace

float Saturator::makeupGain() const noexcept
{
    return 1.0f / std::tanh (drive);
}

float Saturator::curve (float v, float makeup) const noexcept
{
    return saturate (v, drive, blend, wet, makeup);
}

template <size_t Channels>
[[gnu::always_inline]] inline void Saturator::run (float* const (&blocks)[Channels], int count) noexcept
{
    if (wet <= 0.0001f)
        return;

    if (drive != makeupDrive)   // a library call, only when the drive changes
    {
        makeupDrive = drive;
        makeupNow = makeupGain();
    }
    oversampled.process (blocks, (int) Channels, count, Curve { drive, blend, wet, makeupNow });
}

PELTO_TUNED_FOR_AVX2 void Saturator::process (float* samples, int count) noexcept
{
    float* const blocks[1] = { samples };
    run (blocks, count);
}

PELTO_TUNED_FOR_AVX2 void Saturator::process (float* left, float* right, int count) noexcept
{
    float* const blocks[2] = { left, right };
    run (blocks, count);
}
} // namespace pelto::vox
