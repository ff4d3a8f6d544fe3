#pragma once

#include <cstdint>
#include <cstring>

// Four-lane float and integer vectors for the per-sample steps that run
// several lines or bands side by side: SSE on x86-64, NEON on ARM, written
// with the compiler's vector extensions. State stays in plain arrays; loads
// and stores go through memcpy, joins and halves through shuffles (memcpy
// would take them through memory).

namespace pelto::vox::lanes
{
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = int32_t __attribute__ ((vector_size (16)));

// Eight lanes: one AVX step where the processor has it, two four-lane steps
// elsewhere, with the same arithmetic lane for lane.
using Float8 = float __attribute__ ((vector_size (32)));
using Int8 = int32_t __attribute__ ((vector_size (32)));
using UInt8 = uint32_t __attribute__ ((vector_size (32)));

#if defined(__clang__)
 #define PELTO_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shufflevector (a, b, i0, i1, i2, i3)
#else
 #define PELTO_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shuffle (a, b, ::pelto::vox::lanes::Int4 { i0, i1, i2, i3 })
#endif

// Where the compiler can, a hot per-sample step is built twice, for any
// x86-64 and for processors with AVX2 and FMA, and the loader picks one.
// Not under the sanitizers, whose runtimes may not be up when the loader asks.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
 #define PELTO_TUNED_FOR_AVX2 __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
 #define PELTO_TUNED_FOR_AVX2
#endif

template <typename Vector, typename Element>
inline void load (Vector& v, const Element* from) noexcept
{
    std::memcpy (&v, from, sizeof v);
}

template <typename Vector, typename Element>
inline void store (Element* to, const Vector& v) noexcept
{
    std::memcpy (to, &v, sizeof v);
}

/** The first `count` elements (none below 1, all four from 4), the rest zero: the last few samples of
    a block go through the same vector arithmetic as the others, so a result
    never depends on where a block ends. */
inline Float4 loadFirst (const float* from, int count) noexcept
{
    if (count <= 0)
        return Float4 {};
    if (count >= 4)
    {
        Float4 v;
        std::memcpy (&v, from, sizeof v);
        return v;
    }
    Float4 v {};
    for (int k = 0; k < count; ++k)
        v[k] = from[k];
    return v;
}

/** The first `count` lanes of a four- or eight-lane vector (all from its width). */
template <typename Vector>
inline void storeFirst (float* to, const Vector& v, int count) noexcept
{
    if (count >= (int) (sizeof (Vector) / sizeof (float)))
    {
        std::memcpy (to, &v, sizeof v);
        return;
    }
    for (int k = 0; k < count; ++k)
        to[k] = v[k];
}

/** `loadFirst` of eight lanes, into a reference: code built with AVX and
    without passes eight-lane values differently. */
inline void loadFirst (Float8& v, const float* from, int count) noexcept
{
    if (count >= 8)
    {
        std::memcpy (&v, from, sizeof v);
        return;
    }
    v = Float8 {};
    for (int k = 0; k < count; ++k)
        v[k] = from[k];
}

/** The same bits seen as the other type. */
template <typename To, typename From>
inline To bitsAs (const From& v) noexcept
{
    static_assert (sizeof (To) == sizeof (From));
    To out;
    std::memcpy (&out, &v, sizeof out);
    return out;
}

/** Columns of four rows of four: afterwards columns[k] holds element k of every row. */
inline void transpose (const Float4 (&rows)[4], Float4 (&columns)[4]) noexcept
{
    const Float4 t0 = PELTO_SHUFFLE (rows[0], rows[1], 0, 4, 1, 5);
    const Float4 t1 = PELTO_SHUFFLE (rows[0], rows[1], 2, 6, 3, 7);
    const Float4 t2 = PELTO_SHUFFLE (rows[2], rows[3], 0, 4, 1, 5);
    const Float4 t3 = PELTO_SHUFFLE (rows[2], rows[3], 2, 6, 3, 7);
    columns[0] = PELTO_SHUFFLE (t0, t2, 0, 1, 4, 5);
    columns[1] = PELTO_SHUFFLE (t0, t2, 2, 3, 6, 7);
    columns[2] = PELTO_SHUFFLE (t1, t3, 0, 1, 4, 5);
    columns[3] = PELTO_SHUFFLE (t1, t3, 2, 3, 6, 7);
}

// Eight-lane values go in and out by reference: returned by value they
// would be passed differently with and without AVX.

/** Eight lanes from two halves of four. */
inline void join (Float8& v, const Float4& low, const Float4& high) noexcept
{
    v = __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

inline Float4 lowHalf (const Float8& v) noexcept
{
    return __builtin_shufflevector (v, v, 0, 1, 2, 3);
}

inline Float4 highHalf (const Float8& v) noexcept
{
    return __builtin_shufflevector (v, v, 4, 5, 6, 7);
}

/** `transpose` in each half of the eight lanes at once: afterwards
    columns[k] holds element k of every row's low half, then element k of
    every row's high half. */
inline void transposeHalves (const Float8 (&rows)[4], Float8 (&columns)[4]) noexcept
{
    const Float8 t0 = __builtin_shufflevector (rows[0], rows[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const Float8 t1 = __builtin_shufflevector (rows[0], rows[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const Float8 t2 = __builtin_shufflevector (rows[2], rows[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const Float8 t3 = __builtin_shufflevector (rows[2], rows[3], 2, 10, 3, 11, 6, 14, 7, 15);
    columns[0] = __builtin_shufflevector (t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    columns[1] = __builtin_shufflevector (t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    columns[2] = __builtin_shufflevector (t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    columns[3] = __builtin_shufflevector (t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}

inline float sumOf (Float4 v) noexcept
{
    v += PELTO_SHUFFLE (v, v, 2, 3, 0, 1);
    v += PELTO_SHUFFLE (v, v, 1, 0, 3, 2);
    return v[0];
}

/** The sum of the eight lanes, as the sum of the four sums of lanes k and k + 4. */
inline float sumOf (const Float8& v) noexcept
{
    return sumOf (lowHalf (v) + highHalf (v));
}

/** The sums of the low four lanes and of the high four, each added up as
    `sumOf` adds four, both in the same steps. */
inline void sumsOfHalves (const Float8& v, float& low, float& high) noexcept
{
    Float8 w = v + __builtin_shufflevector (v, v, 2, 3, 0, 1, 6, 7, 4, 5);
    w += __builtin_shufflevector (w, w, 1, 0, 3, 2, 5, 4, 7, 6);
    low = w[0];
    high = w[4];
}

/** The sums of the lanes of two vectors, each added up as `sumOf` does,
    with both reductions sharing each step. */
inline void sumsOf (const Float8& a, const Float8& b, float& sumA, float& sumB) noexcept
{
    // Lanes k and k + 4 first, a's in the low half and b's in the high.
    sumsOfHalves (__builtin_shufflevector (a, b, 0, 1, 2, 3, 8, 9, 10, 11) + __builtin_shufflevector (a, b, 4, 5, 6, 7, 12, 13, 14, 15),
                  sumA, sumB);
}

/** Copies `count` samples between places that do not overlap, eight at a time
    and then one by one, in line: for the slides of a row, where the library's
    copy of that size goes through a string instruction (a step per byte when
    instructions are counted). */
inline void copySamples (const float* from, float* to, int count) noexcept
{
    int j = 0;
    for (; j + 8 <= count; j += 8)
    {
        Float8 v;
        load (v, from + j);
        store (to + j, v);
    }
    for (; j < count; ++j)
        to[j] = from[j];
}
} // namespace pelto::vox::lanes
