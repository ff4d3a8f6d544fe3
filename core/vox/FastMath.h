#pragma once

#include "core/vox/Lanes.h"

#include <cstdint>
#include <cstring>

// Base-2 logarithm and power by short polynomials, for the level conversions
// the audio path makes on every sample (detectors, gain computers). Accurate
// to a few thousandths of a dB, with no library call.

namespace pelto::vox
{
namespace fastmath
{
// The polynomials, written once for plain floats and for vectors of them.

/** log2 (m) - nothing of the exponent - for a mantissa m in [1, 2). */
template <typename Value>
inline Value log2OfMantissa (Value m) noexcept
{
    Value p = 0.043428909f * m - 0.404867172f;
    p = p * m + 1.5939014f;
    p = p * m - 3.49249434f;
    p = p * m + 5.04687595f;
    return p * m - 2.78681302f;
}

/** 2^f for a fraction f in [0, 1). */
template <typename Value>
inline Value pow2OfFraction (Value f) noexcept
{
    Value p = 0.00189437938f * f + 0.00894058216f;
    p = p * f + 0.0558765568f;
    p = p * f + 0.240131691f;
    p = p * f + 0.693156779f;
    return p * f + 0.999999762f;
}
} // namespace fastmath

/** log2 of a positive float: its exponent plus a fifth-order polynomial in the
    mantissa. Zero gives -127; the caller keeps the input positive. */
inline float fastLog2 (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    const auto exponent = (float) ((int32_t) ((bits >> 23) & 0xffu) - 127);
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m;
    std::memcpy (&m, &bits, sizeof m);
    return exponent + fastmath::log2OfMantissa (m);
}

/** 2^y, with y limited to +-126: floor splits y into an integer part, which goes
    into the float exponent, and a fraction in [0, 1) for the polynomial, so
    negative exponents come out right. A NaN gives 2^-126. */
inline float fastPow2 (float y) noexcept
{
    y = y > -126.0f ? (y < 126.0f ? y : 126.0f) : -126.0f;

    auto whole = (int32_t) y;                // truncates towards zero...
    whole -= (float) whole > y ? 1 : 0;      // ...so step down to the floor for negatives
    const float f = y - (float) whole;

    const auto scaleBits = (uint32_t) (whole + 127) << 23;
    float scale;
    std::memcpy (&scale, &scaleBits, sizeof scale);
    return fastmath::pow2OfFraction (f) * scale;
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

// The same, four or eight lanes at a time, with the same results lane for lane.

namespace fastmath
{
template <typename FloatLanes, typename IntLanes>
inline FloatLanes log2OfLanes (FloatLanes x) noexcept
{
    using namespace lanes;
    const auto bits = bitsAs<IntLanes> (x);
    const FloatLanes exponent = __builtin_convertvector (((bits >> 23) & 0xff) - 127, FloatLanes);
    const auto m = bitsAs<FloatLanes> ((bits & 0x007fffff) | 0x3f800000);
    return exponent + log2OfMantissa (m);
}

template <typename FloatLanes, typename IntLanes>
inline FloatLanes pow2OfLanes (FloatLanes y) noexcept
{
    y = y > -126.0f ? (y < 126.0f ? y : 126.0f) : -126.0f;

    IntLanes whole = __builtin_convertvector (y, IntLanes);
    whole += __builtin_convertvector (whole, FloatLanes) > y;   // true is -1: the floor
    const FloatLanes f = y - __builtin_convertvector (whole, FloatLanes);
    return pow2OfFraction (f) * lanes::bitsAs<FloatLanes> ((whole + 127) << 23);
}
} // namespace fastmath

inline lanes::Float4 fastLog2 (lanes::Float4 x) noexcept
{
    return fastmath::log2OfLanes<lanes::Float4, lanes::Int4> (x);
}

inline lanes::Float4 fastPow2 (lanes::Float4 y) noexcept
{
    return fastmath::pow2OfLanes<lanes::Float4, lanes::Int4> (y);
}

inline lanes::Float4 fastGainToDb (lanes::Float4 gain) noexcept
{
    return 6.0206f * fastLog2 (gain);
}

inline lanes::Float4 fastDbToGain (lanes::Float4 db) noexcept
{
    return fastPow2 (db * 0.1660964f);
}

// Eight lanes, forced in line: code built with AVX and without passes
// eight-lane values differently, so they must never cross a call.
[[gnu::always_inline]] inline lanes::Float8 fastGainToDb (lanes::Float8 gain) noexcept
{
    return 6.0206f * fastmath::log2OfLanes<lanes::Float8, lanes::Int8> (gain);
}

[[gnu::always_inline]] inline lanes::Float8 fastDbToGain (lanes::Float8 db) noexcept
{
    return fastmath::pow2OfLanes<lanes::Float8, lanes::Int8> (db * 0.1660964f);
}
} // namespace pelto::vox
