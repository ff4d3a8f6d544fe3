// The timeline editor's pencil: one fast stroke right to left across the
// whole plot with snapping off, 8 units per mouse event, over lanes that
// already hold points. Over a wide view every event fills hundreds of gap
// points in front of the lane's points; the narrow view is the peer.

#include "Bench.h"

#include "autodraw/LaneEditor.h"
#include "core/Processor.h"

#include <cmath>

namespace
{
const bench::Register pencil ("autodraw", [] {
    const juce::ScopedJuceInitialiser_GUI juceInit;
    BrimletProcessor processor;
    auto& rec = *processor.autoRec;
    tarven::autodraw::LaneEditor editor (rec);
    editor.setSize (1000, 780);

    int lane = 0;
    while (lane < (int) rec.lanes.size() && rec.lanes[(size_t) lane].param->getParameterID() != "mix")
        ++lane;

    std::vector<bench::Result> results;
    for (double span : { 16.0, 1024.0, 4096.0 })
    {
        int events = 0;
        auto result = bench::measure ("pencil stroke, view of " + std::to_string ((int) span) + " beats", 9, 1.0, [&] {
            std::vector<AutoRec::Pt> existing;
            for (int i = 0; i <= 16; ++i)
                existing.push_back ({ span * i / 16.0, 0.5f, 0.0f });
            rec.setPoints (lane, existing, false);
            editor.viewStart = 0.0;
            editor.viewEnd = span;
            editor.snap = false;
            editor.refresh (true);
            const int row = editor.rowOfLane (lane);
            editor.pencilBeat = -1.0;
            editor.dragState = tarven::autodraw::LaneEditor::pencilStroke;
            events = 0;
            for (float x = 964.0f; x >= 196.0f; x -= 8.0f, ++events)
                editor.paintAt (row, x, editor.yOf (row, 0.5f + 0.4f * std::sin (x * 0.02f)));
            editor.dragState = tarven::autodraw::LaneEditor::idle;
        });
        result.nsPerUnit /= events;
        result.cyclesPerUnit /= events;
        result.unit = "mouse event";
        results.push_back (result);
    }
    return results;
});
} // namespace
