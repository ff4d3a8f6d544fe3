#include "core/vox/Saturator.h"

#include <algorithm>
#include <cmath>

namespace pelto::vox
{
namespace
{
// (7,6) Pade approximant of tanh; within +-1 for |z| up to the clamp below.
float padeTanh (float z) noexcept
{
    const float q = z * z;
    const float numerator = z * (((q + 378.0f) * q + 17325.0f) * q + 135135.0f);
    const float denominator = ((28.0f * q + 3150.0f) * q + 62370.0f) * q + 135135.0f;
    return numerator / denominator;
}

constexpr float kClamp = 4.97f;
} // namespace

float Saturator::makeupGain() const noexcept
{
    return 1.0f / std::tanh (drive);
}

float Saturator::curve (float v, float makeup) const noexcept
{
    const float a = std::clamp (drive * (v + 0.25f * v * v), -kClamp, kClamp);
    const float b = std::clamp (drive * v, -kClamp, kClamp);
    const float bent = makeup * padeTanh (a);
    const float plain = makeup * padeTanh (b);
    return v + mix * (plain + blend * (bent - plain) - v);
}

void Saturator::process (float* samples, int count) noexcept
{
    if (mix <= 0.0001f)
        return;

    const float makeup = makeupGain();
    oversampled.process (samples, count, [this, makeup] (float v) noexcept { return curve (v, makeup); });
}
} // namespace pelto::vox
