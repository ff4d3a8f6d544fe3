// The timeline editor's full repaint at 100 % (the panel at 0.8, software
// renderer) with six lanes and 16 beats in view: once with six lanes of 1,000
// points and once with one of them 1,000,000 points long. The same points are
// in view in both, so the two should cost about the same; the ratio is printed.

#include "Bench.h"

#include "autodraw/LaneEditor.h"
#include "core/Processor.h"
#include "ui/LookAndFeel.h"

#include <cmath>
#include <cstdio>

namespace
{
/** `count` points a quarter beat apart, a slow wave with every shape. */
std::vector<AutoRec::Pt> wave (int count, int seed)
{
    std::vector<AutoRec::Pt> pts ((size_t) count);
    for (int i = 0; i < count; ++i)
        pts[(size_t) i] = { 0.25 * i, 0.5f + 0.4f * (float) std::sin (0.05 * i + seed), (float) (i % 3 == 0 ? 3 : i % 3 == 1 ? 0 : 5) };
    return pts;
}

bench::Result repaint (const char* name, int longLane)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const pelto::ui::LookAndFeel look;
    BrimletProcessor proc;
    auto& rec = *proc.autoRec;
    int filled = 0;
    for (size_t i = 0; i < rec.lanes.size() && filled < 6; ++i)
        if (rec.lanes[i].tracked && ! AutoRec::isStepped (*rec.lanes[i].param))
            rec.setPoints ((int) i, wave (filled == 0 ? longLane : 1000, filled), false), ++filled;

    tarven::autodraw::LaneEditor editor (rec);
    editor.setSize (1000, 780);
    editor.refresh (true);
    editor.viewStart = 100.0;
    editor.viewEnd = 116.0;
    editor.selectLane (editor.lanes[0].lane, false);
    editor.hoverRow = 0;

    juce::Image image (juce::Image::ARGB, 800, 624, true, juce::SoftwareImageType());
    auto result = bench::measure (name, 15, 1, [&] {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (0.8f));
        editor.paintEntireComponent (g, true);
    });
    result.unit = "repaint";
    return result;
}

const bench::Register timelineCases ("timeline", [] {
    const auto shortLanes = repaint ("six lanes of 1,000 points, 16 beats", 1000);
    const auto longLane = repaint ("one of them 1,000,000 points long", 1000000);
    std::printf ("timeline: long lane / short lanes: %.3f (goal: under 2); full repaint %.2f ms (goal: under 8)\n",
                 longLane.nsPerUnit / shortLanes.nsPerUnit, std::max (shortLanes.nsPerUnit, longLane.nsPerUnit) / 1.0e6);
    return std::vector<bench::Result> { shortLanes, longLane };
});
} // namespace
