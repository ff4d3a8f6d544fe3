#pragma once

#include "core/ProcessorBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The module chain at the left of Brimlet's panel: the three modules as
    numbered cards with icon, name and on/off lamp (the current page's card
    raised in metal), the tempo the echo follows, and the maker's full vocal
    chain as a greyed block that opens its product page. A click on a card
    selects its page, a click on its lamp switches the module; the panel
    decides what both mean. */
class ChainView : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit ChainView (pelto::ProcessorBase& processor);
    ~ChainView() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void (int)> onSelect; // a click on module card i, outside its lamp
    std::function<void (int)> onPower;  // a click on module card i's lamp
    int selected = 0;                   // the module shown as current
    bool french = false;
    pelto::ProcessorBase* processor;
    int hover = -1;                     // -1 nothing, 0..2 a module card, 10 the full-chain block

    static constexpr int blockTarget = 10;

    /** What lies under a point: -1, a module index or blockTarget. */
    int targetAt (juce::Point<float> p) const;

    /** The tooltip for a point, by hitTest and the greyed cell under it. */
    juce::String tooltipAt (juce::Point<float> p) const;

    /** Module card i, its lamp's top-left and the lamp's click box. */
    juce::Rectangle<float> cardBounds (int i) const;
    juce::Point<float> lampOrigin (int i) const;
    juce::Rectangle<float> lampBox (int i) const;

    /** Greyed cell k (0..5) of the full-chain block, and its button. */
    juce::Rectangle<float> cellBounds (int k) const;
    juce::Rectangle<float> buttonBounds() const;

    /** The tempo line's number: no decimals when whole, else one. */
    static juce::String tempoText (double bpm);

    /** The full product's page in the language. */
    static juce::URL productPage (bool french);

private:
    bool moduleOn (int i) const;
    int moduleRowAt (juce::Point<float> p) const;

    JUCE_DECLARE_NON_COPYABLE (ChainView)
};
