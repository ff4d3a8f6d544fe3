// The plug-in window in the software renderer, without a display: one full
// repaint at 100 % and at 170 %, next to JUCE's own generic editor of the
// same processor at the same size as a peer; and the idle cost of an open
// window where nothing changes: one second's worth of its timers' ticks and
// of the repaints they ask for (the footer strip about six times a second).

#include "Bench.h"

#include "core/Processor.h"
#include "editor/Editor.h"
#include "ui/Fonts.h"

#include <memory>

namespace
{
juce::Image canvas (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

bench::Result repaint (const std::string& name, juce::Component& c)
{
    auto image = canvas (c.getWidth(), c.getHeight());
    auto r = bench::measure (name, 15, 1, [&] {
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
    });
    r.unit = "repaint";
    return r;
}

const bench::Register windowCases ("window", [] {
    const juce::ScopedJuceInitialiser_GUI gui;
    const pelto::ui::Fonts::Ref fontsUser;
    std::vector<bench::Result> results;

    BrimletProcessor proc;
    std::unique_ptr<BrimletEditor> editor (static_cast<BrimletEditor*> (proc.createEditor()));
    juce::GenericAudioProcessorEditor generic (proc);

    for (int level : { 100, 170 })
    {
        editor->zoomChosen (level == 100 ? 3 : 6);
        const auto size = editor->currentSize();
        generic.setSize (size.x, size.y);
        results.push_back (repaint ("full repaint at " + std::to_string (level) + " %", *editor));
        results.push_back (repaint ("peer: generic editor at " + std::to_string (level) + " %", generic));
    }

    // Idle at 100 %: the frame ticks 30 times a second, the control bar 15,
    // the theme watcher twice; the frame repaints its footer strip on every
    // fifth tick even when nothing changed.
    editor->zoomChosen (3);
    auto& panel = editor->panel;
    auto footer = canvas (editor->getWidth(), editor->getHeight());
    const auto strip = panel.footerStrip().toFloat().transformedBy (panel.getTransform()).getSmallestIntegerContainer();
    auto ticks = bench::measure ("idle: timer ticks of one second", 15, 1, [&] {
        for (int i = 0; i < 30; ++i)
            panel.timerCallback();
        for (int i = 0; i < 15; ++i)
            panel.controls.timerCallback();
        for (int i = 0; i < 2; ++i)
            editor->themeWatch.timerCallback();
    });
    ticks.unit = "second";
    auto repaints = bench::measure ("idle: footer repaints of one second", 15, 1, [&] {
        for (int i = 0; i < 6; ++i)
        {
            juce::Graphics g (footer);
            g.reduceClipRegion (strip);
            editor->paintEntireComponent (g, true);
        }
    });
    repaints.unit = "second";
    results.push_back (ticks);
    results.push_back (repaints);
    return results;
});
} // namespace
