/*
 * Lets the user pick which track on the link bus drives this instance's ducking, and saves that
 * pick by name in the parameter tree's state. A timer polls the bus through refresh, which refills
 * the combo box when the list of names differs or the caller forces it. sourcePicked carries a
 * choice the other way, into the processor's key fields and the state, and refresh reads the saved
 * name back to select it. Item ids are offsets into shownNames, so that list and the box must
 * change together.
 */
#include "ui/KeyStrip.h"

#include "core/Link.h"
#include "core/LinkSource.h"
#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/Palette.h"
#include "ui/Txt.h"

#include <cmath>

namespace pelto::ui
{
namespace
{
constexpr int refreshMs = 200;
// An absent property reads as an empty string, the same as no source chosen.
const juce::Identifier keySourceProperty ("key_source");

using pelto::Txt;

const Txt duckText { "DUCK", "RETRAIT" };
const Txt sourceTip {
    "Sidechain with no routing: pick the track that drives this effect (any track with a Tarven plugin, or Lunet on "
    "the beat). FL sidechain also works, automatically: the list says \"received\".",
    "Sidechain sans routage : choisis la piste qui commande cet effet (toute piste avec un plugin Tarven, ou Lunet "
    "pos\xc3\xa9 sur la prod). Le sidechain FL marche aussi, automatiquement : la liste dit \xc2\xab re\xc3\xa7u \xc2\xbb."
};
const Txt duckTip { "DUCK: this track dips when the source hits (kick, bass, vocal\xe2\x80\xa6).",
                     "DUCK : cette piste se baisse quand la source frappe (kick, basse, voix\xe2\x80\xa6)." };
const Txt depthTip { "Ducking depth.", "Profondeur du ducking." };
const Txt helpTip { "The 3-step diagram.", "Le sch\xc3\xa9ma en 3 \xc3\xa9tapes." };
const Txt noSourceItem { "None (FL sidechain auto)", "Aucune (sidechain FL auto)" };
const Txt noSourceStatus { "no source", "aucune source" };
const Txt thisTrack { "this track", "cette piste" };
// The French literal is split before "che" because a hex escape takes in every hex digit after it,
// and that c would become part of the character code.
const Txt helpText {
    "Sidechain with NO routing, locked to the timeline:\n\n"
    "  1.  Put a Tarven plugin (or Lunet) on the source track: the beat, a kick, a bass\xe2\x80\xa6\n"
    "  2.  Here, in KEY, pick that track.\n"
    "  3.  Tick DUCK: this track dips when the source hits.\n\n"
    "      [ KICK \xc2\xb7 Tarven Lunet ]  \xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x96\xb6  [ this track: KEY = KICK ]\n\n"
    "Classic FL sidechain also works, nothing to set here:\n"
    "Mixer \xe2\x86\x92 right-click the source track's arrow \xe2\x86\x92 'Sidechain to this track'.",
    "Sidechain SANS routage, cal\xc3\xa9 sur la timeline :\n\n"
    "  1.  Mets un plugin Tarven (ou Lunet) sur la piste source : la prod, un kick, une basse\xe2\x80\xa6\n"
    "  2.  Ici, dans KEY, choisis cette piste.\n"
    "  3.  Coche DUCK : cette piste se baisse quand la source frappe.\n\n"
    "      [ KICK \xc2\xb7 Tarven Lunet ]  \xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x96\xb6  [ cette piste : KEY = KICK ]\n\n"
    "Le sidechain classique de FL marche aussi, sans rien r\xc3\xa9gler ici :\n"
    "Mixer \xe2\x86\x92 clic droit sur la fl\xc3\xa8" "che de la piste source \xe2\x86\x92 \xc2\xab Sidechain to this track \xc2\xbb."
};

// These are UTF-8 bytes, decoded with fromUTF8 when an item is added. The mark goes on the item
// text only; shownNames keeps the bare name that is saved and looked up.
const char* const sourceMark = "\xe2\x96\xb6 "; // the arrow before each source name
const char* const feedsArrow = "  \xe2\x86\x92  ";

juce::Font stripFont (bool bold, float height)
{
    auto& fonts = Fonts::get();
    return Fonts::make (bold ? fonts.nunitoXBold : fonts.nunitoSemi, height, "Segoe UI");
}
} // namespace

KeyStrip::KeyStrip (ProcessorBase& owner) : processor (owner)
{
    // Only the title and text of the options reach this dialog; its icon is fixed here.
    showMessage = [this] (const juce::MessageBoxOptions& options) {
        dialogs.showMessage (*this, PresetDialogs::Icon::info, options.getTitle(), options.getMessage());
    };

    sourceBox.onChange = [this] { sourcePicked(); };

    // The button gets its caption now, while the tooltips wait for the first forced refresh.
    duckToggle.setButtonText (duckText.get (false));
    auto& tree = *processor.params;
    // An attachment needs an existing parameter, so a processor without "duck" leaves the toggle
    // unbound. The depth slider is treated alike.
    if (tree.getParameter ("duck") != nullptr)
        duckAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, "duck",
                                                                                                duckToggle);

    depthSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    depthSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    if (tree.getParameter ("duck_depth") != nullptr)
        depthAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, "duck_depth",
                                                                                                 depthSlider);
    depthSlider.getProperties().set ("param", "duck_depth");

    helpButton.getProperties().set ("icon", "help");
    helpButton.onClick = [this] {
        if (showMessage)
            showMessage (helpMessage());
    };

    // The list type is spelled out because the four pointers differ in type and none could be
    // deduced.
    for (juce::Component* widget : std::initializer_list<juce::Component*> { &sourceBox, &duckToggle, &depthSlider,
                                                                              &helpButton })
        addAndMakeVisible (widget);

    refresh (false);
    startTimer (refreshMs);
}

KeyStrip::~KeyStrip()
{
    // Ends the ticks before the widgets that timerCallback reads are destroyed.
    stopTimer();
}

juce::String KeyStrip::savedChoice() const
{
    return processor.params->state.getProperty (keySourceProperty).toString();
}

void KeyStrip::applyTexts()
{
    const auto duck = duckText.get (french);
    if (duckToggle.getButtonText() != duck)
    {
        duckToggle.setButtonText (duck);
        duckToggle.repaint();
    }
    sourceBox.setTooltip (sourceTip.get (french));
    duckToggle.setTooltip (duckTip.get (french));
    depthSlider.setTooltip (depthTip.get (french));
    helpButton.setTooltip (helpTip.get (french));
}

void KeyStrip::refresh (bool force)
{
    // The primary sources lead, each group in slot order.
    const auto sources = link::liveSources (link::bus(), processor.linkSlot.load());
    // Two passes over the same list put primary sources first without disturbing slot order: Bass,
    // Beat, Kick with only Beat primary becomes Beat, Bass, Kick.
    juce::StringArray names;
    for (const bool primary : { true, false })
        for (const auto& source : sources)
            if (source.primary == primary)
                names.add (source.name);

    // A chosen source whose instance has gone stays listed, and chosen.
    const auto saved = savedChoice();
    if (saved.isNotEmpty() && ! names.contains (saved))
        names.add (saved);

    // Unforced, only the names are compared. A new language, or a saved choice changed from
    // outside to a name already listed, needs force to show.
    if (! force && names == shownNames)
        return;

    if (force)
        applyTexts();

    shownNames = names;
    // A change reported while this is set is ignored by sourcePicked. Without it, a notification
    // from the emptied box would read as no selection and erase the saved choice.
    const juce::ScopedValueSetter<bool> busy (rebuilding, true);
    sourceBox.clear (juce::dontSendNotification);
    sourceBox.addItem (noSourceItem.get (french), noSourceId);
    for (int k = 0; k < shownNames.size(); ++k)
        sourceBox.addItem (juce::String::fromUTF8 (sourceMark) + shownNames[k], firstSourceId + k);
    // The saved name was added above if it was missing, so indexOf finds it: with Beat, Bass, Kick
    // listed and Kick saved, the id is 102.
    sourceBox.setSelectedId (saved.isEmpty() ? noSourceId : firstSourceId + shownNames.indexOf (saved),
                             juce::dontSendNotification);
}

void KeyStrip::sourcePicked()
{
    if (rebuilding)
        return;

    const int id = sourceBox.getSelectedId();
    // Id 102 gives shownNames[2]. The no-source entry and an empty selection (id 0) both fall
    // below firstSourceId and give an empty name.
    const auto name = id >= firstSourceId ? shownNames[id - firstSourceId] : juce::String();

    {
        // A string cannot be replaced atomically, so readers and this write share the lock. The
        // braces release it before the state write and the bus lookup.
        const juce::SpinLock::ScopedLockType lock (processor.keyLock);
        processor.keySource = name;
    }
    processor.keyNamed = name.isNotEmpty();
    processor.params->state.setProperty (keySourceProperty, name, nullptr);
    processor.keySlot = name.isEmpty() ? -1 : link::findByName (name, processor.linkSlot.load());
    // Called last, so it finds the name, slot and state already updated.
    processor.keySourcePicked (name);
}

void KeyStrip::timerCallback()
{
    refresh (false);
    // The slider only fades while ducking is off; it can still be moved.
    depthSlider.setAlpha (duckToggle.getToggleState() ? 1.0f : 0.4f);

    // The strip's own drawing changes only with these; an idle strip costs no paint.
    const auto look = juce::String (processor.keyStatus.load() != 0 ? 1 : 0) + "|" + statusText() + "|" + depthText();
    // keyStatus is reduced to 0 or 1 because paint uses one colour for every nonzero value.
    // Anything new that paint draws from changing data must join this string, or it will not be
    // redrawn.
    if (look != paintedLook)
    {
        paintedLook = look;
        repaint();
    }
}

void KeyStrip::resized()
{
    const int w = getWidth(), h = getHeight();
    auto take = [] (int& r, int most) {
        const int s = juce::jmin (r, most);
        r -= s;
        return s;
    };

    const int boxX = juce::jmin (w, 128);
    sourceBox.setBounds (boxX, 0, juce::jmin (w - boxX, 232), h);
    const int b = sourceBox.getRight();
    // From here r is the width left between the box and the right edge. Items are taken from the
    // right, so b + r is the left edge of the one just taken. At w = 1000, b is 360 and r 640; the
    // help button starts at 968, the depth text at 902, the slider at 762 and the toggle at 638.
    int r = w - b;

    int s = take (r, 32);
    helpButton.setBounds (w - s, 0, s, h);
    take (r, 18);
    s = take (r, 48);
    depthTextArea = { b + r, 0, s, h };
    s = take (r, 140);
    depthSlider.setBounds (b + r, 4, s, juce::jmax (h - 8, 0));
    take (r, 2);
    s = take (r, 122);
    duckToggle.setBounds (b + r, 0, s, h);
    take (r, 10);
    take (r, 98);
    // The status line gets the remainder, so it is the first to vanish on a narrow strip. At w =
    // 1000, r is 170, less 14 and 26, which leaves 130 pixels from x = 386.
    statusArea = { b + 26, 0, juce::jmax (r - juce::jmin (r, 14) - 26, 0), h };
}

juce::String KeyStrip::statusText() const
{
    const auto saved = savedChoice();
    // A saved name is enough for the arrow text even at keyStatus 0; the muted colour in paint
    // then tells the difference.
    if (processor.keyStatus.load() != 2 && saved.isEmpty())
        return noSourceStatus.get (french);
    return saved + feedsArrow + thisTrack.get (french);
}

juce::String KeyStrip::depthText() const
{
    const auto* depth = processor.params->getRawParameterValue ("duck_depth");
    const double value = depth != nullptr ? (double) depth->load() : 0.0;
    // Rounded to the nearest whole percent: 0.456 shows as 46%. Without the parameter it shows 0%.
    return juce::String ((long) std::lround (value * 100.0)) + "%";
}

void KeyStrip::paint (juce::Graphics& g)
{
    const int h = getHeight();
    const auto statusColour = processor.keyStatus.load() != 0 ? vx::accent : vx::muted;
    drawSoftIcon (g, "link", { 2.0f, (float) (h - 22) / 2.0f, 22.0f, 22.0f }, statusColour);

    g.setColour (vx::text);
    g.setFont (stripFont (true, 16.68f));
    g.drawText ("Sidechain", juce::Rectangle<int> (32, 0, 92, h), juce::Justification::centredLeft, true);

    g.setFont (stripFont (false, 16.39f));
    // In a space of 60 pixels or less the line is left out rather than squeezed until unreadable.
    if (statusArea.getWidth() > 60)
    {
        g.setColour (statusColour);
        g.drawFittedText (statusText(), statusArea, juce::Justification::centredLeft, 1);
    }

    g.setColour (vx::text2);
    g.drawText (depthText(), depthTextArea, juce::Justification::centred, false);
}

juce::MessageBoxOptions KeyStrip::helpMessage()
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::InfoIcon)
        .withTitle ("TARVEN LINK")
        .withMessage (helpText.get (french))
        .withButton ("OK")
        .withAssociatedComponent (this);
}
} // namespace pelto::ui
