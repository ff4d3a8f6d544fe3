// The timeline editor's painting, probed in pixels in every theme and both
// languages: the range text, the ruler at three zooms, a dense row, the
// empty state, the readout bubble at the plot's edges, notices and the title.

#include "support/ImageProbe.h"
#include "support/LaneEditorRig.h"
#include "support/ThemeReset.h"

#include "autodraw/ArrowText.h"
#include "ui/LookAndFeel.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using tarven::autodraw::LaneEditor;
using testing_support::LaneEditorRig;
using testing_support::pixelsNear;
namespace vx = pelto::ui::vx;

namespace
{
int gap (juce::Colour a, juce::Colour b)
{
    return testing_support::channelGap (a, b);
}

/** The largest gap between the area's pixels and one colour. */
int widestGap (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int widest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            widest = std::max (widest, gap (image.getPixelAt (x, y), colour));
    return widest;
}

class LaneEditorPaint : public ::testing::TestWithParam<int>
{
protected:
    LaneEditorPaint() { pelto::ui::changeTheme (GetParam()); }
    ~LaneEditorPaint() override { ::unsetenv ("TARVEN_LANG"); }

    juce::Image render (bool french = false)
    {
        ::setenv ("TARVEN_LANG", french ? "fr" : "en", 1);
        return ed.createComponentSnapshot (ed.getLocalBounds(), true, 1.0f);
    }

    /** The range text as it should read, on the card's face. */
    juce::Image rangeReference (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, 1000, 780, true);
        juce::Graphics g (image);
        g.fillAll (vx::panel);
        g.setColour (vx::text2);
        tarven::autodraw::drawArrowText (g, text, { 250.0f, 64.0f, 274.0f, 34.0f }, pelto::ui::kit::semi (15.52f));
        return image;
    }

    /** Pixels of the range text's area that differ clearly between the two. */
    int rangeGap (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 64; y < 98; ++y)
            for (int x = 250; x < 524; ++x)
                n += gap (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 40 ? 1 : 0;
        return n;
    }

    testing_support::ThemeReset themes;
    LaneEditorRig r;
    LaneEditor& ed = r.editor;
    pelto::ui::LookAndFeel look;
};

const juce::String arrow = juce::String::fromUTF8 (" → ");
} // namespace

TEST_P (LaneEditorPaint, TheRangeTextNamesTheBarsInView)
{
    r.fill (1);
    for (const bool french : { false, true })
    {
        const juce::String prefix = french ? "Mesures " : "Bars ";
        const auto first = rangeReference (prefix + "1" + arrow + "4");
        const auto second = rangeReference (prefix + "5" + arrow + "8");

        ed.viewStart = 0.0;
        ed.viewEnd = 16.0;
        const auto at0 = render (french);
        ed.viewStart = 16.0;
        ed.viewEnd = 32.0;
        const auto at16 = render (french);

        SCOPED_TRACE (french ? "French" : "English");
        EXPECT_LE (rangeGap (at0, first), 2);
        EXPECT_GT (rangeGap (at0, second), 30);
        EXPECT_LE (rangeGap (at16, second), 2);

        // The title ends well before the range text starts, in either language.
        EXPECT_LE (widestGap (at0, { 236, 64, 14, 34 }, vx::panel), 2);
        EXPECT_GT (pixelsNear (at0, { 20, 64, 200, 34 }, vx::text, 40), 40);
    }
}

TEST_P (LaneEditorPaint, TheRulerNumbersBarsAndBeatsByZoom)
{
    r.fill (1);
    r.rig.rec.ppq = 1000.0; // the play head's marker out of the way
    ed.viewStart = 0.0;
    const auto tick = [] (const juce::Image& image, int x, juce::Colour c) { return gap (image.getPixelAt (x, 158), c) <= 40; };
    const auto beatLabelInk = [] (const juce::Image& image, int x) {
        return pixelsNear (image, { x + 3, 138, 28, 14 }, vx::muted, 50);
    };

    ed.viewEnd = 16.0; // 48 units a beat: every bar numbered, beat ticks, no beat labels
    auto image = render();
    for (const int bar : { 0, 1, 2, 3 })
        EXPECT_TRUE (tick (image, 196 + 192 * bar, vx::text)) << bar;
    EXPECT_TRUE (tick (image, 196 + 48, vx::muted));
    EXPECT_TRUE (tick (image, 196 + 192 + 96, vx::muted));
    EXPECT_EQ (beatLabelInk (image, 196 + 48), 0);

    ed.viewEnd = 8.0; // 96 a beat: "1.2", "1.3", "1.4" appear
    image = render();
    for (const int beat : { 1, 2, 3 })
        EXPECT_GT (beatLabelInk (image, 196 + 96 * beat), 8) << beat;

    ed.viewEnd = 256.0; // 3 a beat, 12 a bar: every fourth bar is numbered
    image = render();
    for (const int bar : { 0, 4, 8, 60 })
        EXPECT_TRUE (tick (image, 196 + 12 * bar, vx::text)) << bar;
    for (const int bar : { 1, 2, 3, 5 })
        EXPECT_FALSE (tick (image, 196 + 12 * bar, vx::text)) << bar;
    EXPECT_GT (pixelsNear (image, { 196 + 48 + 4, 136, 12, 16 }, vx::text, 60), 5); // "5"
}

TEST_P (LaneEditorPaint, ADenseRowShowsOnlyItsSelectedAndHoveredPoints)
{
    const auto row = [] (int count) {
        std::vector<AutoRec::Pt> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back ({ 16.0 * i / count, 0.5f, 0.0f });
        return pts;
    };
    const auto disc = [this] (const juce::Image& image, int index, float above) {
        const auto& p = ed.lanes[0].pts[(size_t) index];
        return image.getPixelAt (juce::roundToInt (ed.xOf (p.pos)), juce::roundToInt (ed.yOf (0, p.value) - above));
    };

    r.fill (1, row (200)); // 200 in a 768-unit plot: dense
    ed.selectLane (ed.lanes[0].lane, false);
    ed.selected[50] = 1;
    ed.hoverRow = 0;
    ed.hoverPoint = 100;
    auto image = render();
    EXPECT_LE (gap (disc (image, 50, 0.0f), juce::Colours::white), 10);
    EXPECT_LE (gap (disc (image, 100, 5.5f), vx::accent), 40);
    EXPECT_GT (gap (disc (image, 150, 3.5f), vx::accent), 60) << "an ordinary point of a dense row is not drawn";

    r.fill (1, row (100)); // sparse: every point shows
    ed.hoverRow = -1;
    image = render();
    EXPECT_LE (gap (disc (image, 75, 3.5f), vx::accent), 40);
}

TEST_P (LaneEditorPaint, WithoutRowsTheMessageIsAllThereIsUnderTheRuler)
{
    for (const bool french : { false, true })
    {
        const auto image = render (french);
        EXPECT_GT (pixelsNear (image, { 50, 196, 900, 512 }, vx::muted, 40), 200);
        EXPECT_LE (widestGap (image, { 967, 168, 10, 568 }, vx::panel), 2) << "no scrollbar";
        EXPECT_LE (widestGap (image, { 20, 170, 900, 20 }, vx::panel), 2);
    }

    r.fill (6); // scrolls: the thumb shows
    const auto scrolling = render();
    EXPECT_GT (10 * 300 - pixelsNear (scrolling, { 967, 168, 10, 300 }, vx::panel, 30), 2000);
}

TEST_P (LaneEditorPaint, TheReadoutStaysInsideThePlot)
{
    r.fill (1);
    r.rig.rec.ppq = 1000.0; // the play head's line out of the way
    ed.hoverRow = 0;
    // Upper half of the value area: the bubble hangs 11 below the mouse, 22 high.
    for (const int mouseX : { 198, 962 })
    {
        ed.mousePos = { mouseX, 300 };
        const auto image = render();
        const int edge = mouseX < 500 ? 196 : 963; // its outline lies on the plot's edge
        EXPECT_LE (gap (image.getPixelAt (edge, 322), vx::accent), 40) << mouseX;
        EXPECT_GT (gap (image.getPixelAt (edge, 340), vx::accent), 40) << mouseX;
    }
}

TEST_P (LaneEditorPaint, ANoticeShowsInTheHintLineForThreeAndAHalfSeconds)
{
    const juce::Rectangle<int> hint (20, 744, 960, 20);
    ed.toast ("Simplified: 120 points");
    EXPECT_GT (pixelsNear (render(), hint, vx::accent, 30), 30);
    r.rig.clock.advance (3499.0);
    EXPECT_GT (pixelsNear (render(), hint, vx::accent, 30), 30);
    r.rig.clock.advance (1.0);
    const auto after = render (true);
    EXPECT_EQ (pixelsNear (after, hint, vx::accent, 30), 0);
    EXPECT_GT (pixelsNear (after, hint, vx::text2, 30), 30) << "the tool's hint is back";
}

INSTANTIATE_TEST_SUITE_P (Themes, LaneEditorPaint, ::testing::Range (0, pelto::ui::numThemes));

TEST (ArrowText, ATooLongLineEndsInAnEllipsisInsideItsArea)
{
    const pelto::ui::LookAndFeel look;
    const auto line = [] (const juce::String& text, float width) {
        return testing_support::paintedImage (400, 40, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            tarven::autodraw::drawArrowText (g, text, { 10.0f, 0.0f, width, 34.0f }, pelto::ui::kit::semi (15.52f));
        });
    };
    const auto text = "Bars 1" + arrow + "4   " + juce::String::fromUTF8 ("·") + "   mouse 250000000001.1+";
    const auto wide = line (text, 380.0f);
    const auto cut = line (text, 120.0f);

    EXPECT_EQ (testing_support::inkedPixels (cut, { 130, 0, 270, 40 }, true), 0);
    EXPECT_GT (testing_support::inkedPixels (cut, { 112, 0, 18, 40 }, true), 2) << "the ellipsis at the end";
    EXPECT_GT (testing_support::inkedPixels (wide, { 130, 0, 270, 40 }, true), 100);

    // The round face draws its missing-glyph box for the arrow: the line must not.
    const auto roundArrow = testing_support::paintedImage (400, 40, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        g.setFont (pelto::ui::kit::semi (15.52f));
        g.drawText (arrow.trim(), juce::Rectangle<float> (10.0f, 0.0f, 380.0f, 34.0f), juce::Justification::centredLeft, false);
    });
    const auto arrowOnly = line (arrow.trim(), 380.0f);
    EXPECT_GT (testing_support::inkedPixels (arrowOnly), 10);
    EXPECT_FALSE (testing_support::samePixels (arrowOnly, roundArrow));
}

TEST_P (LaneEditorPaint, BarLinesNeverLieCloserThanTwoUnits)
{
    // The widest view: 4096 beats in 768 units puts bars 0.75 units apart.
    r.fill (1, { { 0.0, 0.0f, 0.0f }, { 4096.0, 0.0f, 0.0f } });
    r.rig.rec.ppq = 5000.0;
    ed.viewStart = 0.0;
    ed.viewEnd = 4096.0;
    const auto image = render();
    const int y = juce::roundToInt (ed.yOf (0, 0.4f)); // clear of the value guides and the curve
    std::map<juce::uint32, int> counts; // the plot's face is the row's commonest colour
    for (int x = 200; x < 960; ++x)
        ++counts[image.getPixelAt (x, y).getARGB()];
    const auto face = std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) { return a.second < b.second; })->first;
    int lined = 0;
    for (int x = 200; x < 960; ++x)
        lined += gap (image.getPixelAt (x, y), juce::Colour (face)) > 1 ? 1 : 0;
    EXPECT_GT (lined, 100);
    EXPECT_LT (lined, 760 / 2 + 20);
}
