#pragma once

#include "editor/ChainView.h"
#include "ui/Knob.h"
#include "ui/Panel.h"
#include "ui/Pill.h"
#include "ui/PillSlider.h"

#include <functional>
#include <memory>
#include <vector>

/** Brimlet's main panel: the maker's frame (without its key-source strip,
    voice scan, voice/scope header and Mix/Output column) around three module
    pages, Reverb, Delay and Space. Each page shows its essential controls in
    the simple view and every control in the full view, in two row cards; the
    chain view at the left selects the page and switches the modules; the
    Output and Mix sliders sit at the bottom. */
class BrimletPanel : public pelto::ui::Panel
{
public:
    explicit BrimletPanel (pelto::ProcessorBase& processor);
    ~BrimletPanel() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void paintContentBackground (juce::Graphics& g) override;

    /** One page knob and the parameter it is bound to. */
    struct K
    {
        std::unique_ptr<pelto::ui::Knob> knob;
        juce::String id;
    };

    /** One laid-out row card, in panel units, and its index in the shown rows. */
    struct PanelInfo
    {
        int x, y, w, h, row;
    };

    /** A row card's title and its controls' parameters; a row without any is
        the echo's note-value row. */
    struct Row
    {
        const char* en;
        const char* fr;
        std::vector<const char*> ids;
    };

    /** The rows of a page (clamped to 0..2) in the simple view and in the full view. */
    static const std::vector<Row>& simpleRowsOf (int page);
    static const std::vector<Row>& rowsOf (int page);

    /** The rows of the current page in the current view. */
    const std::vector<Row>& shownRows() const;

    /** Shows a page (clamped to 0..2) in its simple view and stores it in the state. */
    void select (int page);

    /** Every text and tooltip of the panel in the control bar's language. */
    void applyTexts();

    /** The 33 ms poll: language, note pills, module lamps and tempo. */
    void onTick();

    /** The clickable card under a point of the simple view, or -1. */
    int panelAt (juce::Point<int> p) const;

    /** The knob of a parameter, or null. */
    pelto::ui::Knob* knobFor (const juce::String& id) const;

    /** The hint line under the cards, and the area a hover change repaints. */
    juce::Rectangle<int> hintLine() const;
    juce::Rectangle<int> hoverArea() const;

    static constexpr int hintTarget = 99;

    /** A timer that calls a function. */
    struct Tick : juce::Timer
    {
        std::function<void()> function;
        void timerCallback() override
        {
            if (function)
                function();
        }
    };

    // The processor is the frame's.
    std::vector<K> knobs;
    ChainView chainView;
    pelto::ui::Pill backPill;
    pelto::ui::Pill notePills[9];
    juce::ToggleButton upFront;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> upFrontAttachment;
    std::vector<PanelInfo> cards;
    pelto::ui::PillSlider outputSlider, mixSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outputAttachment, mixAttachment;
    Tick tick;
    int page = 0;
    int moduleMask = -1;
    int hover = -1;
    bool fullView = false;
    double lastTempo = 0.0;
    bool built = false;
    bool textsFrench = false;

private:
    void showView (bool full);
    void setAsOneGesture (const char* id, float normalised);
    void modulePower (int module);
    void moduleSelected (int module);

    JUCE_DECLARE_NON_COPYABLE (BrimletPanel)
};
