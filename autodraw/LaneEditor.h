#pragma once

#include "core/AutoRec.h"
#include "ui/WindowDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tarven::autodraw
{
/** The full-panel editor of recorded automation: one row per lane the
    recorder lists, time in beats left to right. It paints from its own
    snapshot of the lanes and reloads it only when the recorder's version
    moved, so its own edits (which store the version after writing) and an
    idle editor cost nothing but the version check.

    Every geometry value is computed from the current size when it is needed;
    positions are in the panel's design units. */
class LaneEditor : public juce::Component,
                   public juce::SettableTooltipClient,
                   public juce::Timer
{
public:
    /** What the current mouse drag does. */
    enum DragState
    {
        idle = 0,
        movePoints,
        marqueeSelect,
        panView,
        rulerPress,
        rulerPush,
        overviewDrag,
        bendPassage,
        pencilStroke,
        eraseStroke,
        scrollLanes
    };

    /** One toolbar button, rebuilt with the list for every paint and mouse event. */
    struct Btn
    {
        juce::String icon;
        juce::String label;
        juce::String tip;
        juce::Rectangle<int> bounds;
        bool on = false;
        bool enabled = true;
        std::function<void()> action;
    };

    explicit LaneEditor (AutoRec& recorder);
    ~LaneEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** One row; `paint` calls it for every row inside the lane area's clip. */
    void paintLane (juce::Graphics& g, int row);

    // Layout and geometry (design units, beats, values 0..1).
    float avail() const noexcept;
    float laneH() const noexcept;
    int laneHr() const noexcept;
    int cardH() const noexcept;
    float maxScroll() const noexcept;
    int rowTop (int row) const noexcept;
    int plotW() const noexcept;
    double xOf (double beat) const noexcept;
    double beatOf (double x) const noexcept;
    float valH() const noexcept;
    float yOf (int row, float value) const noexcept;

    juce::Rectangle<int> plotRect (int row) const noexcept;
    juce::Rectangle<float> valRect (int row) const noexcept;
    juce::Rectangle<int> headCross (int row) const noexcept;
    juce::Rectangle<float> flBadge (int row) const noexcept;
    juce::Rectangle<float> barThumb() const noexcept;
    void barJumpTo (float y);

    // Hit tests; a row is an index into `lanes` that the caller keeps in range.
    bool hitLane (juce::Point<int> p, int& row) const;
    int hitPoint (int row, juce::Point<float> p) const;
    int hitHandle (int row, juce::Point<float> p) const;
    int segmentAt (int row, double beat) const;
    /** The passage's bend handle: (x, y) on the curve at its middle beat; false when it has none. */
    bool handleAt (int row, int segment, juce::Point<float>& centre) const;

    /** The length in beats of the whole-song overview: a whole number of passages. */
    double songEnd() const;
    /** The recorder's play-head estimate in beats. */
    double headNow() const;

    double grid() const noexcept;
    juce::String gridName() const;
    static juce::String gridNameOf (int index);
    void selectLane (int lane, bool all);
    void toast (const juce::String& text);
    /** A beat position as 1-based bar and beat ("2.2+" between beats). */
    static juce::String posOf (double beat);

    /** Reloads the lanes from the recorder when its version moved (always when
        forced), except during a drag that edits a private copy of the points. */
    void refresh (bool force);

    /** What the Back button and the Escape key do: any drag ends, the editor
        reloads what the recorder holds, stops its timer and hides. */
    void close();

    // The toolbar.
    std::vector<Btn> buttons();
    /** A press at p on the toolbar: the first button holding p runs its action
        (when enabled) and the editor repaints. True when p is on a button,
        enabled or not, so the press goes no further. */
    bool pressToolbar (juce::Point<int> p);
    void fitAll();
    void scrollBy (double beats);
    void zoomAboutMiddle (double factor);
    void jumpToHead();

    // The editor's operations and menus, reached from the toolbar.
    void simplify();
    void deleteSelection();
    void gridMenu();
    void shapeMenu();
    void addLaneMenu();

    /** The row that shows the lane, or -1. */
    int rowOfLane (int lane) const noexcept;

    // -----------------------------------------------------------------------
    // Point edits, whole operations and the clipboards they share.

    /** The copied value, one per process (see `copied`). */
    struct CopiedValue
    {
        bool has = false;
        int lane = -1;        // the recorder lane it was copied from
        float value = 0.0f;   // normalised
        juce::String text;    // the source control's display text of it
    };

    /** The value copied in any editor of this process. */
    static CopiedValue& copied();
    /** The points copied in any editor of this process, with their absolute positions. */
    static std::vector<AutoRec::Pt>& clip();

    /** The beat, snapped to the grid when the grid beat lies within 8 units on screen. */
    double softSnap (double beat) const;
    /** The value at a height in the row's value area. */
    float valOf (int row, float y) const;
    /** The value brought onto the steps of the lane's control. */
    float onSteps (int lane, float value) const;
    /** The row's point lying within 1e-9 beats of the position, or -1. */
    int pointAt (int row, double pos) const;

    // Gesture edits: they change the row's own copy and hand it to the
    // recorder without an undo step (the gesture took one when it began).
    void applyMove (int row, double dt, float dv);
    void paintAt (int row, float x, float y);
    void eraseAt (int row, float x);

    // Whole edits: each is one undo step and reloads the lanes.
    void addPoint (int row, double beat, float value);
    void setShape (int lane, int point, AutoRec::Shape shape);
    /** Marks the points between two kept ones that the line needs within the tolerance; shaped passages keep their ends. */
    static void rdp (const std::vector<AutoRec::Pt>& points, size_t first, size_t last, float tolerance, std::vector<char>& keep);
    void deletePoints (int lane, std::vector<int> indices);
    void copyValue (int row, int point);
    float copiedFor (int lane) const;
    void setValue (int lane, int point, float value);
    void typeValue (int lane, int point);
    void copySel();
    double selEnd() const;
    void paste (double beat);

    /** What the point-value box shows: its texts in the language of the moment. */
    struct ValueBox
    {
        juce::String title, message, text, ok, cancel;
    };
    using ValueBoxDone = std::function<void (int result, const juce::String& typed)>;

    /** Opens the point-value box without blocking; `done` gets the button's
        result (1 OK, 0 Cancel) and the typed text once it closes. Empty: the
        editor's own alert window. Tests put their own answer here. */
    std::function<void (const ValueBox&, ValueBoxDone)> openValueBox;

private:
    void showValueBox (const ValueBox& box, ValueBoxDone done);
    /** The end of every gesture edit: the row holds the new list, the recorder gets a copy. */
    void storeLocal (int row, std::vector<AutoRec::Pt> pts);

public:
    // -----------------------------------------------------------------------
    // Mouse, wheel, keys and the point and lane menus.

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** The menu of a point (full) or of the passage whose bend handle starts at `point`. */
    void pointMenu (int row, int point, bool full);
    /** The menu of empty space in a row's plot, at `position` in editor units. */
    void laneMenu (int row, juce::Point<int> position);

    /** What the point menu keeps from its opening: it finds its point again by position. */
    struct PointTarget
    {
        int lane = -1;
        double pos = 0.0;
        float before = 0.0f;
        float after = 0.0f;
    };

    /** What the lane menu keeps from its opening, neither value snapped. */
    struct LaneTarget
    {
        int lane = -1;
        double beat = 0.0;
        float value = 0.0f;
    };

    // Each menu's items as they are at this moment, and what a chosen id does.
    juce::PopupMenu gridMenuItems() const;
    void gridChosen (int id);
    juce::PopupMenu shapeMenuItems() const;
    void shapeChosen (int lane, int id);
    juce::PopupMenu addLaneMenuItems() const;
    void addLaneChosen (int id);
    juce::PopupMenu pointMenuItems (int row, int point, bool full) const;
    void pointChosen (const PointTarget& target, int id);
    juce::PopupMenu laneMenuItems (int row) const;
    void laneChosen (const LaneTarget& target, int id);

    /** Whether the eraser at x would take a point of the row (the band `eraseAt` clears). */
    bool erasesAny (int row, float x) const;
    /** The current eraser stroke has taken its undo step. */
    bool strokeErased = false;

    AutoRec& rec;
    pelto::ui::WindowDialogs valueDialogs; // closes a value box left open when the editor goes
    std::vector<AutoRec::LaneData> lanes;
    std::vector<AutoRec::Pt> dragPts;
    std::vector<uint8_t> selected;
    std::vector<uint8_t> dragSel;
    double viewStart = 0.0;
    double viewEnd = 16.0;
    double pressViewStart = 0.0;
    double pressBeat = 0.0;
    double movedBeat = -1.0;
    double overviewGrab = 0.0;
    double pencilBeat = -1.0;
    double snapGuide = -1.0;
    float pressValue = 0.0f;
    float laneScroll = 0.0f;
    float pressShape = 0.0f;
    float pencilValue = 0.0f;
    float magnetValue = -1.0f;
    float pressScroll = 0.0f;
    int selLane = -1;
    int gridIndex = 2;
    int grabPoint = -1;
    int marqueeRow = -1;
    int hoverRow = -1;
    int hoverPoint = -1;
    int hoverHandle = -1;
    int seenVersion = -1;
    int bendSeg = -1;
    int tool = 0;
    bool snap = true;
    bool follow = false;
    bool moved = false;
    double lastHead = -1.0;
    double pressSongEnd = 16.0;
    int dragState = idle;
    juce::Point<int> downPos;
    juce::Point<int> dragPos;
    juce::Point<int> mousePos { -1, -1 };
    juce::String tipText;
    juce::String toastText;
    double toastUntil = 0.0;

    /** The high-resolution millisecond counter the notices run on. */
    std::function<double()> clock;
    /** Whether the editor is on screen; the timer does nothing while it is not. */
    std::function<bool (const juce::Component&)> showing;

    /** The widest view zooming and fitting give, in beats. */
    static constexpr double kWidestSpan = 4096.0;

private:
    /** Opens the menu at the mouse; `chosen` runs for a real choice while the editor still exists. */
    void openMenu (const juce::PopupMenu& menu, int columns, std::function<void (LaneEditor&, int)> chosen);
    /** Looks up the toolbar under the mouse and the row parts under it for hover and tooltips. */
    juce::String hoverTip (juce::Point<int> p);
    void moveDrag (int row, juce::Point<int> p, const juce::ModifierKeys& mods);
    void bendDrag (int row, juce::Point<int> p);
    void arrowMove (double dt, float dv);
    void zoomAbout (double beat, double newSpan);

    bool mouseIn (float x0, float y0, float x1, float y1) const noexcept;
    juce::String text (const char* en, const char* fr) const;
    void paintToolbar (juce::Graphics& g);
    void paintOverview (juce::Graphics& g);
    void paintRuler (juce::Graphics& g, double head);
    void paintScrollbar (juce::Graphics& g);
    void paintReadout (juce::Graphics& g, int row, int top, float valTop);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneEditor)
};
} // namespace tarven::autodraw
