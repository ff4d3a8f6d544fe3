/*
 * Paints an animated eye made of vertical bars and works out where its pupil looks. The painter
 * keeps no state between calls: a frame follows from the phase, and its geometry scales with
 * `size`. liveLook keeps a follower in the component's properties, hands it the eye's rectangle
 * and returns the offset from pupilToward, which a caller can pass on to the painter as `pupil`.
 */
#include "ui/EyeMark.h"

#include "ui/EyeFollow.h"
#include "ui/Palette.h"

#include <cmath>

namespace pelto::ui
{
namespace
{
// x is not clamped here, so callers must pass a value from 0 to 1.
float smoothstep (float x)
{
    return x * x * (3.0f - 2.0f * x);
}

/** Ease-out with overshoot: 0 at 0, 1 at 1, above 1 shortly before. */
float ease (float x)
{
    // The curve peaks at about 1.12 near x = 0.56, then sinks back to 1.
    const float d = juce::jlimit (0.0f, 1.0f, x) - 1.0f;
    return 1.0f + 2.9f * d * d * d + 1.9f * d * d;
}

juce::Colour barColour (float xn)
{
    // Pure ice sits at u = 0.55, which is xn = 0.1, slightly right of the centre.
    const float u = juce::jlimit (0.0f, 1.0f, (xn + 1.0f) / 2.0f);
    if (u < 0.55f)
        return col::blue.interpolatedWith (col::ice, u / 0.55f);
    return col::ice.interpolatedWith (col::red, (u - 0.55f) / 0.45f);
}

juce::Colour withAlphaScaled (juce::Colour c, float factor)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
}

constexpr int numBars = 15;
} // namespace

void paintTarvenMark (juce::Graphics& g, float cx, float cy, float size, float phase,
                      const juce::Colour* colour, juce::Point<float> pupil)
{
    const float s = size, t = phase;
    const float w = 0.052f * s;
    // Runs from t = 0.75 to 1.1 and settles at 0.3, which cuts the five middle bars (|xn| up to
    // 0.263).
    const float opening = t >= 0.75f ? 0.3f * ease ((t - 0.75f) / 0.35f) : 0.0f;
    // Strength of the shimmer: full until t = 0.3 and zero from t = 1.05, so the settled bars
    // stand still.
    const float calm = 1.0f - smoothstep (juce::jlimit (0.0f, 1.0f, (t - 0.3f) / 0.74999994f));

    auto piece = [&] (float x, float y, float height) { g.fillRoundedRectangle (x, y, w, height, w / 2.0f); };

    for (int i = 0; i < numBars; ++i)
    {
        const int k = i - 7;
        const float d = (float) std::abs (k);
        const float xn = 0.92f * (float) k / 7.0f;

        // |xn| stays within 0.92, which keeps the cosine positive; pow would return NaN for a
        // negative base.
        const float envelope = std::pow (std::cos (xn * juce::MathConstants<float>::halfPi), 0.85f);
        // Growth spreads outwards: the middle bar starts at t = 0.2, the outermost ones at 0.41.
        const float growth = ease (2.0f * (t - 0.2f - 0.03f * d));
        const float shimmer = 1.0f + 0.35f * std::sin (1.7f * (float) i + 22.0f * t) * calm;
        const float half = juce::jmax (0.03f, 0.03f + juce::jmax (0.0f, growth * shimmer) * (juce::jmax (0.44f * envelope, 0.03f) - 0.03f));

        const float fade = smoothstep (juce::jlimit (0.0f, 1.0f, (t - 0.02f * d) / 0.18f));
        g.setColour (withAlphaScaled (colour != nullptr ? *colour : barColour (xn), fade));

        const float x = cx + xn * s - w / 2.0f;

        if (opening > std::abs (xn))
        {
            // The bar is cut around the opening; a bar that does not reach past it vanishes.
            const float edge = std::sqrt (opening * opening - xn * xn) + 0.026f;
            if (half > edge)
            {
                // A piece reaches w / 2 past both its ends for the round caps. The 0.026 in edge
                // is the same half width, so the inner cap just touches the opening.
                const float height = (half - edge) * s + w;
                piece (x, cy - half * s - w / 2.0f, height);
                piece (x, cy + edge * s - w / 2.0f, height);
            }
        }
        else
        {
            piece (x, cy - half * s - w / 2.0f, 2.0f * half * s + w);
        }
    }

    if (t > 0.82f)
    {
        // Full size is reached at t = 1.12. The radius of 0.105 plus liveLook's largest offset of
        // 0.165 gives 0.27, inside the opening of 0.3.
        const float r = juce::jmax (0.0f, ease ((t - 0.82f) / 0.3f)) * 0.105f * s;
        g.setColour (colour != nullptr ? *colour : col::text);
        g.fillEllipse (cx + pupil.x * s - r, cy + pupil.y * s - r, 2.0f * r, 2.0f * r);
    }

    if (t > 0.85f && t < 1.5f)
    {
        // The flash is always ice, whatever colour the caller asked for.
        const float v = (t - 0.85f) / 0.65f;
        // The ring grows from the pupil's radius, 0.105, to 0.605 while it fades out.
        const float radius = (0.5f * v + 0.105f) * s;
        g.setColour (col::ice.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((1.0f - v) * 0.6f * 255.0f))));
        g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, juce::jmax (0.008f * s, 1.0f));
    }
}

juce::Point<float> liveLook (juce::Component& component, const juce::Identifier& key, float cx, float cy, float size)
{
    auto& props = component.getProperties();
    auto* follow = dynamic_cast<EyeFollow*> (props[key].getObject());
    if (follow == nullptr)
    {
        // The property holds a reference to the follower, so later calls with the same key find it
        // again.
        follow = new EyeFollow (component);
        props.set (key, juce::var (follow));
    }

    const float left = cx - size - 3.0f, top = cy - size - 3.0f;
    const float span = juce::jmax (2.0f * size + 6.0f, 0.0f);
    // Rounds outwards to whole pixels: edges at 27.5 and 73.5 become 27 and 74.
    const int x0 = (int) std::floor (left), y0 = (int) std::floor (top);
    follow->eyePainted ({ x0, y0, (int) std::ceil (left + span) - x0, (int) std::ceil (top + span) - y0 });

    return pupilToward (EyeFollow::mouseIn (component).toFloat(), cx, cy, size);
}

juce::Point<float> pupilToward (juce::Point<float> mouse, float cx, float cy, float size)
{
    const float dx = mouse.x - cx, dy = mouse.y - cy;
    const float dist = std::hypot (dx, dy);
    // Guards the divisions by size and dist below.
    if (size <= 0.0f || dist < 0.001f)
        return {};

    // At a distance of 0.9 * size the offset is 0.632 * 0.165, about 0.104.
    const float k = (1.0f - std::exp (-dist / (0.9f * size))) * 0.165f / dist;
    return { dx * k, dy * k };
}
} // namespace pelto::ui
