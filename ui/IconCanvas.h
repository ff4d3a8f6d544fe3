/*
 * Turns drawing calls in design units into pixels on a Graphics context. The outline calls add to
 * one pending path, which strokeNow or fillNow paints and empties; fillDisc, fillEllipse and
 * outlineCircle paint at once and leave the path alone. Paint order therefore follows the painting
 * calls, not the order in which outlines were added. No colour is set here, so the context's
 * current one applies, and most calls return the canvas for chaining.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace pelto::ui
{
/** Draws icon shapes given in design units: a point (x, y) lands at
    origin + (x, y) * unit. Outlines are collected into one path and stroked or
    filled together, as the icon tables describe them. */
class IconCanvas
{
public:
    // strokeWidth is in pixels and is not multiplied by unit. The context is held by reference and
    // must outlive the canvas.
    IconCanvas (juce::Graphics& context, juce::Point<float> gridOrigin, float pixelsPerUnit, float strokeWidth)
        : g (context), origin (gridOrigin), unit (pixelsPerUnit),
          stroke (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
    {
    }

    juce::Point<float> at (float x, float y) const { return origin + juce::Point<float> (x, y) * unit; }

    // Starts its own sub-path, so two lines that share an end point get round caps there, not a
    // join.
    IconCanvas& line (float x1, float y1, float x2, float y2)
    {
        path.startNewSubPath (at (x1, y1));
        path.lineTo (at (x2, y2));
        return *this;
    }

    /** Points as x, y pairs. */
    IconCanvas& poly (std::initializer_list<float> xy, bool closed = false)
    {
        // Needs at least one x, y pair, as the first two values are read unchecked. A leftover
        // single value at the end is ignored.
        const auto* p = xy.begin();
        path.startNewSubPath (at (p[0], p[1]));
        for (size_t i = 2; i + 1 < xy.size(); i += 2)
            path.lineTo (at (p[i], p[i + 1]));
        if (closed)
            path.closeSubPath();
        return *this;
    }

    IconCanvas& closedPoly (std::initializer_list<float> xy) { return poly (xy, true); }

    // lineTo, quadTo and cubicTo continue from the last point of the path, so they need a moveTo
    // or another outline before them.
    IconCanvas& moveTo (float x, float y) { path.startNewSubPath (at (x, y)); return *this; }
    IconCanvas& lineTo (float x, float y) { path.lineTo (at (x, y)); return *this; }
    IconCanvas& quadTo (float cx, float cy, float x, float y) { path.quadraticTo (at (cx, cy), at (x, y)); return *this; }
    IconCanvas& cubicTo (float x1, float y1, float x2, float y2, float x, float y)
    {
        path.cubicTo (at (x1, y1), at (x2, y2), at (x, y));
        return *this;
    }
    IconCanvas& close() { path.closeSubPath(); return *this; }

    IconCanvas& circle (float cx, float cy, float r)
    {
        path.addEllipse (juce::Rectangle<float> (at (cx - r, cy - r), at (cx + r, cy + r)));
        return *this;
    }

    /** Angles in turns of pi, clockwise from 12 o'clock. */
    IconCanvas& arc (float cx, float cy, float r, float fromPi, float toPi)
    {
        // An arc from -0.5 to 0.5 runs from 9 o'clock over the top to 3 o'clock.
        return ellipseArc (cx, cy, r, r, 0.0f, fromPi * juce::MathConstants<float>::pi, toPi * juce::MathConstants<float>::pi);
    }

    /** Angles and rotation in radians. */
    IconCanvas& ellipseArc (float cx, float cy, float rx, float ry, float rotation, float from, float to)
    {
        const auto c = at (cx, cy);
        // The final true starts a new sub-path; without it a line would join the arc to the
        // outline before it.
        path.addCentredArc (c.x, c.y, rx * unit, ry * unit, rotation, from, to, true);
        return *this;
    }

    IconCanvas& roundedRect (float x, float y, float w, float h, float corner)
    {
        const auto p = at (x, y);
        path.addRoundedRectangle (p.x, p.y, w * unit, h * unit, corner * unit);
        return *this;
    }

    IconCanvas& sparkle (float cx, float cy, float r)
    {
        // The four inner corners lie at 0.28 r on both axes. With r = 7 the tip is 7 above the
        // centre and the next corner is 1.96 right and 1.96 up.
        const float k = 0.28f * r;
        return closedPoly ({ cx, cy - r, cx + k, cy - k, cx + r, cy, cx + k, cy + k,
                             cx, cy + r, cx - k, cy + k, cx - r, cy, cx - k, cy - k });
    }

    // Takes its angles in radians, unlike arc, which takes turns of pi.
    IconCanvas& pie (float cx, float cy, float r, float from, float to)
    {
        const auto p = at (cx - r, cy - r);
        path.addPieSegment (p.x, p.y, 2.0f * r * unit, 2.0f * r * unit, from, to, 0.0f);
        return *this;
    }

    /** Strokes what was collected and starts a fresh path. */
    IconCanvas& strokeNow()
    {
        g.strokePath (path, stroke);
        // The path is gone after painting, so a shape that is both filled and stroked has to be
        // added twice.
        path.clear();
        return *this;
    }

    IconCanvas& fillNow()
    {
        g.fillPath (path);
        path.clear();
        return *this;
    }

    IconCanvas& fillDisc (float cx, float cy, float r) { return fillEllipse (cx, cy, r, r); }

    IconCanvas& fillEllipse (float cx, float cy, float rx, float ry)
    {
        g.fillEllipse (juce::Rectangle<float> (at (cx - rx, cy - ry), at (cx + rx, cy + ry)));
        return *this;
    }

    // lineWidth is in pixels while r is in design units, and the canvas's own stroke width is not
    // used.
    IconCanvas& outlineCircle (float cx, float cy, float r, float lineWidth)
    {
        g.drawEllipse (juce::Rectangle<float> (at (cx - r, cy - r), at (cx + r, cy + r)), lineWidth);
        return *this;
    }

    float strokeWidth() const { return stroke.getStrokeThickness(); }
    // Affects later strokeNow calls, including outlines already waiting in the path.
    void setStrokeWidth (float w) { stroke.setStrokeThickness (w); }

private:
    juce::Graphics& g;
    juce::Point<float> origin;
    float unit;
    juce::PathStrokeType stroke;
    // Outlines still in here when the canvas is destroyed are never painted.
    juce::Path path;
};
} // namespace pelto::ui
