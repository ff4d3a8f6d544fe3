#include "core/vox/Saturator.h"

#include <algorithm>
#include <cmath>

namespace pelto::vox
{
namespace
{
// (7,6) Pade approximant of tanh; within +-1 for |z| up to the clamp below.
inline float padeTanh (float z) noexcept
{
    const float q = z * z;
    const float numerator = z * (((q + 378.0f) * q + 17325.0f) * q + 135135.0f);
    const float denominator = ((28.0f * q + 3150.0f) * q + 62370.0f) * q + 135135.0f;
    return numerator / denominator;
}

constexpr float kClamp = 4.97f;

inline float clampToCurve (float z) noexcept
{
    return z < -kClamp ? -kClamp : (z > kClamp ? kClamp : z);
}

// Half plain tanh, half (by blend) a tanh of v + v^2 / 4, which bends the two
// half-waves differently; mixed with the input by `mix`.
inline float saturate (float v, float drive, float blend, float mix, float makeup) noexcept
{
    const float bent = makeup * padeTanh (clampToCurve (drive * (v + 0.25f * v * v)));
    const float plain = makeup * padeTanh (clampToCurve (drive * v));
    return v + mix * (plain + blend * (bent - plain) - v);
}
} // namespace

float Saturator::makeupGain() const noexcept
{
    return 1.0f / std::tanh (drive);
}

float Saturator::curve (float v, float makeup) const noexcept
{
    return saturate (v, drive, blend, mix, makeup);
}

void Saturator::process (float* samples, int count) noexcept
{
    if (mix <= 0.0001f)
        return;

    const float makeup = makeupGain();
    oversampled.process (samples, count, [d = drive, b = blend, m = mix, makeup] (float v) noexcept {
        return saturate (v, d, b, m, makeup);
    });
}
} // namespace pelto::vox
