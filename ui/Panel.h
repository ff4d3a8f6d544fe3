#pragma once

#include "core/ProcessorBase.h"
#include "ui/BackgroundCache.h"
#include "ui/Choice.h"
#include "ui/Controls.h"
#include "ui/KeyStrip.h"
#include "ui/Knob.h"
#include "ui/SectionSpec.h"
#include "ui/Txt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace pelto::ui
{
/** The maker's plug-in frame, 1000 x 780 design units, scaled into the window
    by the editor: header with the title and its eye, the control bar, the
    page tabs and the section groups, the Mix/Output column, the footer hint
    line and the bypass overlay. A product panel derives from it, sets its
    public flags right after construction and hides the children it does not
    use. */
class Panel : public juce::Component, public juce::Timer
{
public:
    Panel (ProcessorBase& processor, Txt title, std::vector<SectionSpec> sections, int width, int height, bool flag);
    ~Panel() override;

    /** Paints the product's own page, between the frame background and the groups. */
    virtual void paintContentBackground (juce::Graphics& g);

    /** Starts the bypass cross-fade toward on. */
    virtual void bypassChanged (bool on);

    /** Shows the groups of one page and hides the others. */
    void showPage (int page);

    void timerCallback() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Re-texts the frame's own widgets in the control bar's language. */
    void refreshLanguage();

    /** The text of a pair in the control bar's language. */
    juce::String t (const Txt& text) const { return text.get (controls.french); }

    struct Group
    {
        Group() = default;
        Group (Group&&) = default;
        Group& operator= (Group&&) = default;
        ~Group();

        std::vector<std::unique_ptr<Knob>> knobs;
        std::vector<std::unique_ptr<Choice>> choices;
        juce::Rectangle<int> bounds;
    };

    struct Dot
    {
        float x, y, z;
    };

    /** Seconds of the monotonic high-resolution counter, the frame's clock. */
    static double now();

    /** Areas the timer repaints, in panel units. */
    juce::Rectangle<int> logoArea() const;
    juce::Rectangle<int> contentArea() const;
    juce::Rectangle<int> footerStrip() const;
    /** The content area the bypass snapshot and overlay cover. */
    juce::Rectangle<int> overlayArea() const;

    static bool inLogoZone (juce::Point<int> p);

    float headerGlow = 0.0f;
    ProcessorBase& processor;
    Controls controls;
    KeyStrip keyStrip;
    juce::String footerHint;
    Txt title;
    std::vector<SectionSpec> sections;
    std::vector<Group> groups;
    std::vector<Dot> dots;
    juce::TextButton tabs[2];
    juce::Rectangle<int> scopeBox, transportBox, outputColumn;
    std::unique_ptr<Knob> mixKnob, outputKnob;
    SectionSpec::Item mixItem, outputItem;
    int page = 0;
    bool singlePage = true;
    int padLeft = 0, padTop = 0, padRight = 0, padBottom = 0;
    bool hideOutputColumn = false;
    bool showVoiceHeader = true;
    int hintTicks = 0;
    bool effectsOn = true;
    bool bypassed = false;
    bool logoHover = false;
    bool snapping = false;
    float bypassFade = 0.0f;
    float logoGlow = 0.0f;
    float fadeFrom = 0.0f;
    double logoHoverStart = 0.0;
    double snapTime = 0.0;
    double pageChangeTime = 0.0;
    double fadeStart = 0.0;
    juce::Image bypassBlur, bypassBlurHeavy;

    /** What the frame reads of the outside world; tests replace them. */
    struct Probes
    {
        double (*now)();
        juce::Point<int> (*mouse) (const juce::Component&); // mouse in the component's units, rounded
        bool (*showing) (const juce::Component&);
    };
    static Probes& probes();

private:
    void layoutControlBar (int w);
    void layoutSections (juce::Rectangle<int> area, int budget);
    void layoutOutputColumn();
    void takeSnapshot();
    bool snapshotAllowed() const;
    bool bypassParameterOn() const;
    void updateFooterHint();

    void paintTitleBlock (juce::Graphics& g, float blockWidth);
    void paintTabWell (juce::Graphics& g);
    void paintVoiceHeader (juce::Graphics& g);
    void paintOutputColumn (juce::Graphics& g);
    void paintFooter (juce::Graphics& g);
    void paintLogoEye (juce::Graphics& g, float blockWidth);
    void paintBypassOverlay (juce::Graphics& g);

    std::atomic<float>* bypassValue = nullptr;
    BackgroundCache background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace pelto::ui
