/*
 * Chooses the tick values for a rotary slider and turns them into marks ready to draw. scaleMarks
 * takes the sorted list from scaleValues and adds each value's place on the travel and its default
 * and lit flags. The slider is the only input and nothing is kept between calls.
 */
#include "ui/RotaryScale.h"

#include <algorithm>
#include <cmath>

namespace pelto::ui
{
namespace
{
/** The value at two significant digits, halves away from zero. */
double twoDigits (double v)
{
    // The place of the second digit: 347 gives 10, and 34.7 rounds to 35, hence 350. Zero has no
    // logarithm, so callers must screen it out.
    const double s = std::pow (10.0, std::floor (std::log10 (std::abs (v))) - 1.0);
    return s * std::round (v / s);
}

double linearStep (double span)
{
    // For a span of 100 this is 1; steps 1, 2 and 2.5 give too many intervals, so 5 is chosen.
    const double s0 = std::pow (10.0, std::floor (std::log10 (span / 24.0)));
    for (const double k : { 1.0, 2.0, 2.5, 5.0 })
        if (span / (k * s0) <= 24.000000001)
            return k * s0;
    return 10.0 * s0;
}
} // namespace

std::vector<double> scaleValues (juce::Slider& slider)
{
    const double lo = slider.getMinimum(), hi = slider.getMaximum();
    std::vector<double> values;
    if (! (hi - lo > 0.0))
        return values;

    const double dv = slider.getDoubleClickReturnValue();
    const bool hasDefault = slider.isDoubleClickReturnEnabled() && lo < dv && dv < hi;

    // On a linear slider the middle value sits at half travel.
    const bool skewed = std::abs (slider.valueToProportionOfLength ((lo + hi) / 2.0) - 0.5) > 0.02;
    if (skewed)
    {
        const double pd = slider.valueToProportionOfLength (dv);
        for (int i = 0; i <= 20; ++i)
        {
            const double q = i / 20.0;
            // Makes room for the exact default, added after the loop.
            if (hasDefault && std::abs (q - pd) < 0.02)
                continue;

            double v = slider.proportionOfLengthToValue (q);
            // The ends stay exact, and values near zero skip the logarithm.
            if (i > 0 && i < 20 && std::abs (v) > 1.0e-9)
                v = twoDigits (v);
            values.push_back (juce::jlimit (lo, hi, v));
        }
        if (hasDefault)
            values.push_back (dv);
    }
    else
    {
        const double step = linearStep (hi - lo);
        values.push_back (lo);
        // Stops short of hi, which is added exactly below, so the last two ticks never crowd.
        for (auto k = (long long) std::ceil (lo / step - 1.0e-9); (double) k * step < hi - 0.3 * step; ++k)
        {
            const double t = (double) k * step;
            if (t < lo + 0.3 * step || (hasDefault && std::abs (t - dv) < 0.35 * step))
                continue;
            values.push_back (t);
        }
        if (hasDefault)
            values.push_back (dv);
        values.push_back (hi);
    }

    std::sort (values.begin(), values.end());
    return values;
}

std::vector<ScaleMark> scaleMarks (juce::Slider& slider, float sliderPos)
{
    const double lo = slider.getMinimum(), hi = slider.getMaximum();
    const double dv = slider.getDoubleClickReturnValue();

    const double anchor = (lo < 0.0 && hi > 0.0) ? slider.valueToProportionOfLength (dv) : 0.0;
    const double pLo = juce::jmin ((double) sliderPos, anchor), pHi = juce::jmax ((double) sliderPos, anchor);
    const bool anyLit = pHi - pLo > 0.003;

    std::vector<ScaleMark> marks;
    for (const double v : scaleValues (slider))
    {
        const double p = slider.valueToProportionOfLength (v);
        marks.push_back ({ v, p, std::abs (v - dv) < 1.0e-9, anyLit && pLo - 0.001 <= p && p <= pHi + 0.001 });
    }
    return marks;
}
} // namespace pelto::ui
