#pragma once

#include "core/AutoRec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tarven::autodraw
{
/** The drawer's list of recorded controls: in "Here" mode those that move in
    the 16-beat passage at the play head, in "All" mode every recorded control
    over its recorded span. A row draws the control's curve (and the host
    clip's), the play head and an erase cross; a click opens the timeline
    editor on it through `onOpen`. The bottom bar opens the editor on no lane
    and erases everything (or undoes that erase).

    It keeps a private copy of the recorder's lanes and reloads it only when
    the recorder's version or the passage changes, or an edit of its own
    forces it. Message thread only. */
class HereList : public juce::Component,
                 public juce::SettableTooltipClient,
                 public juce::Timer
{
public:
    struct Row
    {
        int lane = -1;
        juce::String name;
        std::vector<AutoRec::Pt> pts;
        std::vector<AutoRec::Pt> fl;
        bool flDriven = false;
        bool stepped = false;
        bool writing = false;
        double from = 0.0, to = 0.0;
    };

    explicit HereList (AutoRec& recorder);
    ~HereList() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** Reloads the rows when forced, when the recorder's version changed or
        the passage moved; lays them out and repaints. */
    void refresh (bool force);

    /** The erase cross of row i. */
    juce::Rectangle<int> crossRect (int i) const;

    /** The area of row i, scrolled. */
    juce::Rectangle<int> rowRect (int i) const;

    /** What a point of the list hits: a row, a row's cross, a tab, a button. */
    enum class Target
    {
        none,
        hereTab,
        allTab,
        openButton,
        eraseButton,
        row,
        cross
    };
    struct Hit
    {
        Target target = Target::none;
        int row = -1;
        bool operator== (const Hit& o) const { return target == o.target && row == o.row; }
    };
    Hit hitAt (juce::Point<int> p) const;

    /** The range label ("Bars 5 → 8", "Whole song") and the count label ("2 controls"). */
    juce::String rangeText (bool french) const;
    juce::String countText (bool french) const;

    /** The row under a point of the viewport, or -1. */
    int rowAt (juce::Point<int> p) const;

    // Derived layout quantities.
    int contentHeight() const;
    float maxScroll() const;
    bool scrollable() const;
    int bottomSplit() const { return getWidth() * 62 / 100; }

    std::function<void (int lane, double from, double to)> onOpen;
    AutoRec& rec;
    std::vector<Row> rows;
    int rowPitch = 54, rowGap = 4;
    float scroll = 0.0f;
    juce::Rectangle<int> view;
    int rowCount = 0;
    int dragMode = 0, dragStartY = 0;
    float dragStartScroll = 0.0f;
    bool dragged = false;
    double passageStart = 0.0, passageEnd = 16.0;
    double lastPos = -1.0;
    int version = -1;
    int recordedCount = 0;
    int hoverRow = -1;
    bool allMode = false;
    juce::Point<int> mouse { -1, -1 };
    juce::String lastTip;

private:
    void layOut();
    void act (const Hit& hit);
    void thumb (float& length, float& track) const;
    juce::Rectangle<int> wellArea() const;

    Hit pressed; // what the press landed on; a release acts only on the same target

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HereList)
};
} // namespace tarven::autodraw
