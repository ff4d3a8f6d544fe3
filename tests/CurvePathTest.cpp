// The curve drawing shared by the passage list and the timeline editor: what
// it samples, where the samples land in the area, and when it draws nothing.

#include "autodraw/CurvePath.h"

#include <gtest/gtest.h>

#include <vector>

using tarven::autodraw::curvePath;
using Pts = std::vector<AutoRec::Pt>;

namespace
{
// Turns the drawn path back into a list of vertices, so the tests can check sample count and
// position with plain numbers. Each test builds a curve from a few points, a time span and an
// area, then compares the vertices with hand-worked values or with the recorder's own evaluation.
std::vector<juce::Point<float>> verticesOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });
    return points;
}
} // namespace

TEST (CurvePath, SamplesOncePerUnitOfWidthAcrossTheArea)
{
    const Pts ramp { { 0.0, 0.0f, 0.0f }, { 16.0, 1.0f, 0.0f } };
    const juce::Rectangle<float> area { 10.0f, 20.0f, 100.5f, 50.0f };
    const auto v = verticesOf (curvePath (ramp, false, 0.0, 16.0, area));
    ASSERT_EQ (v.size(), 101u) << "trunc (100.5) segments";
    EXPECT_FLOAT_EQ (v.front().x, 10.0f);
    EXPECT_FLOAT_EQ (v.front().y, 70.0f) << "value 0 at the bottom";
    EXPECT_FLOAT_EQ (v.back().x, 110.5f);
    EXPECT_FLOAT_EQ (v.back().y, 20.0f) << "value 1 at the top";
    // Vertex 50 of 100 segments is time 8 of 16, so the ramp is at 0.5 and y is 70 - 25 = 45.
    EXPECT_NEAR (v[50].y, 45.0f, 1e-3f);

    // A narrow area still gets 8 segments.
    EXPECT_EQ (verticesOf (curvePath (ramp, false, 0.0, 16.0, { 0.0f, 0.0f, 3.0f, 10.0f })).size(), 9u);
}

TEST (CurvePath, FollowsTheRecordersCurveSteppedOrNot)
{
    const Pts two { { 4.0, 0.2f, 0.0f }, { 12.0, 0.8f, 0.0f } };
    const juce::Rectangle<float> area { 0.0f, 0.0f, 16.0f, 100.0f };
    for (const bool stepped : { false, true })
    {
        const auto v = verticesOf (curvePath (two, stepped, 0.0, 16.0, area));
        // Width and span are both 16, so vertex i falls exactly on time i.
        ASSERT_EQ (v.size(), 17u);
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR (v[i].y, 100.0f - 100.0f * AutoRec::valueAtPts (two, stepped, (double) i), 1e-3f) << i;
        // Time 8 is halfway between the points: interpolated 0.5 gives y 50, while stepped holds
        // 0.2 and gives 80.
        EXPECT_NEAR (v[8].y, stepped ? 80.0f : 50.0f, 1e-3f);
    }
}

TEST (CurvePath, DrawsNothingWithoutPointsOrSpan)
{
    const Pts one { { 2.0, 0.5f, 0.0f } };
    const juce::Rectangle<float> area { 0.0f, 0.0f, 50.0f, 20.0f };
    EXPECT_TRUE (curvePath ({}, false, 0.0, 16.0, area).isEmpty());
    EXPECT_TRUE (curvePath (one, false, 8.0, 8.0, area).isEmpty());
    EXPECT_TRUE (curvePath (one, false, 9.0, 8.0, area).isEmpty());
    // A single point is enough once the span is positive.
    EXPECT_FALSE (curvePath (one, false, 0.0, 16.0, area).isEmpty());
}
