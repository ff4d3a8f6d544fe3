#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

/** A linear smoothed value for levels the audio path changes gradually. */
struct Ramp
{
    float current = 0.0f;
    float target = 0.0f;
    int32_t countdown = 0;
    float step = 0.0f;
    int32_t steps = 0;

    /** Sets the ramp length and settles on the target. */
    void reset (double sampleRate, double seconds) noexcept
    {
        steps = (int32_t) std::floor (seconds * sampleRate);
        current = target;
        countdown = 0;
    }

    void setTarget (float newTarget) noexcept
    {
        if (approximatelyEqual (newTarget, target))
            return;

        target = newTarget;
        if (steps <= 0)
        {
            current = target;
            countdown = 0;
            return;
        }
        countdown = steps;
        step = (target - current) / (float) steps;
    }

    /** Jumps to a value with no ramp. */
    void setNow (float value) noexcept
    {
        target = current = value;
        countdown = 0;
    }

    float next() noexcept
    {
        if (countdown <= 0)
            return target;

        if (--countdown == 0)
            current = target;   // the last step lands exactly
        else
            current += step;
        return current;
    }

    bool ramping() const noexcept { return countdown > 0; }

    /** The next `count` values, as `count` calls of `next` give them; settled,
        a plain fill. */
    void fill (float* out, int count) noexcept
    {
        if (countdown <= 0)
        {
            for (int i = 0; i < count; ++i)
                out[i] = target;
            return;
        }
        for (int i = 0; i < count; ++i)
            out[i] = next();
    }

    /** Whether a value just taken still counts: the ramp is moving, or the value is above 1e-5. */
    bool audible (float value) const noexcept { return countdown > 0 || value > kQuietest; }

    /** Settled at or below 1e-5: whatever it scales may stand still. */
    bool silent() const noexcept { return countdown <= 0 && ! (target > kQuietest); }

    /** How many of the next `count` values will be audible: all of them, or
        those taken before a ramp ends at an inaudible level (after which none is). */
    int audibleCount (int count) const noexcept
    {
        if (target > kQuietest)
            return count;
        return countdown > count ? count : (countdown > 0 ? countdown - 1 : 0);
    }

    /** Takes `count` values without looking at them. Only for values past a
        ramp's end or with none in progress, so nothing is rounded differently. */
    void skip (int count) noexcept
    {
        if (count <= 0)
            return;
        if (countdown > count)
        {
            for (int i = 0; i < count; ++i)
                next();
            return;
        }
        if (countdown > 0)
            current = target;
        countdown = 0;
    }

    static constexpr float kQuietest = 1.0e-5f;

    static bool approximatelyEqual (float a, float b) noexcept
    {
        const float diff = std::abs (a - b);
        if (diff <= std::numeric_limits<float>::min())
            return true;
        return diff <= std::numeric_limits<float>::epsilon() * std::fmax (std::abs (a), std::abs (b));
    }
};
