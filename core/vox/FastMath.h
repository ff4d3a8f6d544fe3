#pragma once

#include <cstdint>
#include <cstring>

// Base-2 logarithm and power by short polynomials, for the level conversions
// the audio path makes on every sample (detectors, gain computers). Accurate
// to a few thousandths of a dB, with no library call.

namespace pelto::vox
{
/** log2 of a positive float: its exponent plus a fifth-order polynomial in the
    mantissa m in [1, 2). Zero gives -127; the caller keeps the input positive. */
inline float fastLog2 (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    const auto exponent = (float) ((int32_t) ((bits >> 23) & 0xffu) - 127);
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m;
    std::memcpy (&m, &bits, sizeof m);

    float p = 0.043428909f;
    p = p * m - 0.404867172f;
    p = p * m + 1.5939014f;
    p = p * m - 3.49249434f;
    p = p * m + 5.04687595f;
    p = p * m - 2.78681302f;
    return exponent + p;
}

/** 2^y, with y limited to +-126: floor splits y into an integer part, which goes
    into the float exponent, and a fraction in [0, 1) for the polynomial, so
    negative exponents come out right. A NaN gives 2^-126. */
inline float fastPow2 (float y) noexcept
{
    y = y > -126.0f ? (y < 126.0f ? y : 126.0f) : -126.0f;

    auto whole = (int32_t) y;            // truncates towards zero...
    if ((float) whole > y)
        --whole;                         // ...so step down to the floor for negatives
    const float f = y - (float) whole;

    float p = 0.00189437938f;
    p = p * f + 0.00894058216f;
    p = p * f + 0.0558765568f;
    p = p * f + 0.240131691f;
    p = p * f + 0.693156779f;
    p = p * f + 0.999999762f;

    const auto scaleBits = (uint32_t) (whole + 127) << 23;
    float scale;
    std::memcpy (&scale, &scaleBits, sizeof scale);
    return p * scale;
}

/** 20 log10 (gain): the caller keeps the gain positive (an offset such as 1e-9). */
inline float fastGainToDb (float gain) noexcept
{
    return 6.0206f * fastLog2 (gain);
}

/** 10^(dB / 20). 0 dB gives 0.999999762. */
inline float fastDbToGain (float db) noexcept
{
    return fastPow2 (db * 0.1660964f);
}
} // namespace pelto::vox
