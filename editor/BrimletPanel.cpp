/*
 * Builds the editor of a three-module vocal effect: a module chain on the left, cards of knobs for
 * the chosen module on the right, and two sliders along the bottom. The row tables say which knobs
 * a card holds; page and fullView pick the table, resized turns it into cards and places the
 * controls, and painting and pointer tests then read those cards. A change of page or view
 * therefore goes through select or showView, which lay the panel out again. Edits reach the
 * parameters through attachments, the knobs or setAsOneGesture, and a timer polls language, note
 * value, power states and tempo to bring the display up to date.
 */
#include "editor/BrimletPanel.h"

#include "core/NumberText.h"
#include "editor/Modules.h"
#include "editor/PlainClick.h"
#include "ui/Icons.h"
#include "ui/Lettering.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Surfaces.h"
#include "ui/Themes.h"
#include "ui/TypedValue.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
/** A control's name and tooltip. */
struct KnobText
{
    // Both the parameter ID handed to the knob and the key textOf searches by, so it must match
    // the ID used in the row tables exactly.
    const char* id;
    pelto::Txt name;
    // English first, then French, as in each Txt pair here.
    pelto::Txt tip;
};

// Every page knob in the order the panel builds them; "mix" and "sortie" name
// the two pill sliders and have no knob.
const KnobText kKnobs[] = {
    { "rev_mix", { "Mix", "Mix" },
      { "Level of the reverb beside your vocal. Your voice itself is never turned down.",
        "Niveau de la réverbe à côté de ta voix. Ta voix elle-même n'est jamais baissée." } },
    { "rev_time", { "Decay", "Durée" }, { "How long the reverb rings.", "Combien de temps la réverbe résonne." } },
    { "rev_pre", { "Pre-Delay", "Pré-delay" },
      { "Gap before the reverb starts: your words stay in front.",
        "Le temps avant que la réverbe parte : tes mots restent devant." } },
    { "rev_duck", { "Ducking", "Ducking" },
      { "How much the reverb steps back while you sing.", "À quel point la réverbe s'efface quand tu chantes." } },
    { "rev_clear", { "Clarity", "Netteté" },
      { "Keeps the reverb from smearing your words: it only comes back in real pauses, not between syllables. 0 % = it comes back at every gap.",
        "Empêche la réverbe de baver sur tes mots : elle ne revient que dans les vraies pauses, pas entre deux syllabes. 0 % = elle revient à chaque trou." } },
    { "rev_size", { "Size", "Taille" }, { "Size of the room.", "Taille de la pièce." } },
    { "rev_hf", { "Tone", "Timbre" }, { "Darker or brighter reverb.", "Réverbe plus sombre ou plus claire." } },
    { "rev_lowcut", { "Low Cut", "Coupe-bas" },
      { "Removes the low end of the reverb so it doesn't muddy your voice.",
        "Enlève le grave de la réverbe pour qu'elle n'empâte pas ta voix." } },
    { "rev_mod", { "Movement", "Mouvement" },
      { "Slow movement inside the tail: still and clean, or drifting and alive.",
        "Lent mouvement dans la queue : immobile et propre, ou flottante et vivante." } },
    { "rev_l1", { "Short", "Courte" },
      { "A small room: the voice stays in front, just thicker.", "Une petite pièce : la voix reste devant, juste plus épaisse." } },
    { "rev_l2", { "Plate", "Plaque" }, { "A bright, dense plate.", "Une plaque brillante et dense." } },
    { "rev_l3", { "Hall", "Hall" }, { "A big hall.", "Une grande salle." } },
    { "rev_l4", { "Lush", "Lush" },
      { "Very long, dark and moving: the dream tail.", "Très longue, sombre et mouvante : la queue de rêve." } },
    { "dly_mix", { "Mix", "Mix" }, { "How much echo on your vocal.", "La quantité d'écho sur ta voix." } },
    { "dly_fb", { "Feedback", "Feedback" }, { "How many times the echo comes back.", "Combien de fois l'écho revient." } },
    { "dly_duck", { "Ducking", "Ducking" },
      { "How much the echo steps back while you sing.", "À quel point l'écho s'efface quand tu chantes." } },
    { "dly_tone", { "High Cut", "Coupe-haut" },
      { "Darker or brighter repeats.", "Répétitions plus sombres ou plus claires." } },
    { "dly_lowcut", { "Low Cut", "Coupe-bas" },
      { "Removes the low end of the repeats so they don't muddy your voice. Higher = thinner repeats.",
        "Enlève le grave des répétitions pour qu'elles n'empâtent pas ta voix. Plus haut = répétitions plus fines." } },
    { "dly_width", { "Width", "Largeur" },
      { "Left repeats come a touch later, right ones a touch earlier: the echo opens wide while staying on the beat. 0 % = same on both sides.",
        "Les répétitions de gauche arrivent un poil plus tard, celles de droite un poil plus tôt : l'écho s'ouvre en restant sur le temps. 0 % = pareil des deux côtés." } },
    { "dly_spread", { "Ping-Pong", "Ping-pong" },
      { "The repeats bounce from one side to the other. 0 % = the echo stays in the centre.",
        "Les répétitions rebondissent d'un côté à l'autre. 0 % = l'écho reste au centre." } },
    { "space_level", { "Level", "Niveau" }, { "Level of the background reverb.", "Niveau de la réverbe de fond." } },
    { "space_duck", { "Ducking", "Ducking" },
      { "How much it steps back while you sing.", "À quel point elle s'efface quand tu chantes." } },
    { "space_time", { "Decay", "Durée" },
      { "How long the background reverb rings.", "Combien de temps la réverbe de fond résonne." } },
    { "space_pre", { "Pre-Delay", "Pré-delay" },
      { "Gap before the reverb starts: your words stay in front, the space opens behind.",
        "Le temps avant que la réverbe parte : tes mots restent devant, l'espace s'ouvre derrière." } },
    { "space_size", { "Size", "Taille" }, { "Size of the space.", "Taille de l'espace." } },
    { "space_hp", { "Low Cut", "Coupe-bas" }, { "Removes its low end (keeps it clear).", "Enlève son grave (la garde claire)." } },
    { "space_lp", { "High Cut", "Coupe-haut" }, { "Darkens it.", "L'assombrit." } },
    { "space_mod", { "Movement", "Mouvement" },
      { "Slow movement inside the tail: still and clean, or drifting and alive.",
        "Lent mouvement dans la queue : immobile et propre, ou flottante et vivante." } },
    { "space_width", { "Width", "Largeur" },
      { "Stereo width of the space: 0 % = centred behind you · 100 % = natural · 150 % = wider than the speakers.",
        "Largeur stéréo de l'espace : 0 % = centré derrière toi · 100 % = naturel · 150 % = plus large que les enceintes." } },
    { "mix", { "Mix", "Mix" },
      { "How much of the three effects you hear. Your dry voice never moves.",
        "La part des trois effets. Ta voix sèche ne bouge jamais." } },
    { "sortie", { "Output", "Sortie" }, { "Output level.", "Volume de sortie." } },
};

// Finds the texts of a control by a linear search over the table. An unknown ID stops a debug
// build and otherwise yields the first row, so the caller gets a valid reference but the reverb
// mix's texts.
const KnobText& textOf (const char* id)
{
    for (const auto& row : kKnobs)
        if (std::strcmp (row.id, id) == 0)
            return row;
    jassertfalse;
    return kKnobs[0];
}

// Tells the two entries that exist only for their texts; the constructor skips them when it makes
// knobs, and the pill sliders take their place.
bool isSliderRow (const KnobText& row)
{
    return std::strcmp (row.id, "mix") == 0 || std::strcmp (row.id, "sortie") == 0;
}

/** The nine note values of the echo, pill i standing for choice i of "dly_time". */
const char* const kTimes[9] = { "1/16", "1/8", "1/8.", "1/4", "1/4.", "1/2", "1/8T", "1/4T", "1/16T" };
// Same order as kTimes: entry i describes pill i, so the three tables have to be reordered
// together.
const char* const kTimesTipEn[9] = { "Sixteenth note", "Eighth note", "Dotted eighth", "Quarter note (one beat)",
                                     "Dotted quarter", "Half note", "Eighth-note triplet", "Quarter-note triplet",
                                     "Sixteenth-note triplet" };
const char* const kTimesTipFr[9] = { "Double croche", "Croche", "Croche pointée", "Noire (un temps)", "Noire pointée",
                                     "Blanche", "Triolet de croches", "Triolet de noires", "Triolet de doubles croches" };

const pelto::Txt upFrontText { "UP FRONT", "EN AVANT" };
const pelto::Txt upFrontTip {
    "Layers up front: they don't step back while you sing, keep their low end and come out louder - they take up room in the mix. Off: discreet behind the voice.",
    "Couches en avant : elles ne s'effacent pas quand tu chantes, gardent leur grave et sortent plus fort — elles prennent de la place dans le mix. Éteint : discrètes derrière la voix."
};
const pelto::Txt backText { "SIMPLE VIEW", "VUE SIMPLE" };
const pelto::Txt backTip { "Back to the simple view.", "Retour à la vue simple." };
// Starts with a comma because applyTexts appends it to a note name: "Quarter note (one beat), in
// time with your beat."
const pelto::Txt noteTipSuffix { ", in time with your beat.", ", au tempo de ta prod." };
const pelto::Txt introLine { "Reverb, delay and space for your vocal. They step back when you sing and bloom in the gaps.",
                             "Réverbe, delay et espace pour ta voix. Ils s'effacent quand tu chantes et s'ouvrent dans les silences." };
const pelto::Txt fullViewSuffix { "  ›  All settings", "  ›  Tous les réglages" };
const pelto::Txt moreText { "MORE", "PLUS" };
const pelto::Txt hintText { "Click a window to see all its settings.", "Clique dans une fenêtre pour voir tous ses réglages." };

// Serves as the English title of the layer row and as the mark isLayersRow recognises it by, so
// both uses share this one constant.
constexpr const char* layersTitle = "Layers";
// The chain is 250 wide from 46, so it ends at 296 and leaves 18 pixels before the cards at 314.
constexpr int cardLeft = 314, cardTop = 200, chainLeft = 46;

// Keeps a page from the saved state or the environment inside the three-entry tables: 7 becomes 2
// and -1 becomes 0.
int clampPage (int p)
{
    return juce::jlimit (0, 2, p);
}

// Compares the English title whatever language is shown, so a change of language does not alter
// which row counts as the layers.
bool isLayersRow (const BrimletPanel::Row& row)
{
    return std::strcmp (row.en, layersTitle) == 0;
}

/** A card that opens the full view: one with controls, other than the layer row. */
bool isClickableRow (const BrimletPanel::Row& row)
{
    // In the simple view this leaves out two rows: the layers, and the note values, whose ID list
    // is empty.
    return ! row.ids.empty() && ! isLayersRow (row);
}

/** The design height left for the page: H of the layout. */
int pageHeight (int h)
{
    // Height less 268, but at least 44, so that the H - 44 used in resized cannot go below zero.
    // At the design height of 780 this gives 512; at 300 it gives 44.
    return h - 268 >= 45 ? h - 268 : 44;
}

int cardWidth (int w)
{
    // Leaves 314 on the left and 46 on the right, and gives 0 instead of a negative width in a
    // narrow window: 1000 gives 640, 361 gives 1, 360 gives 0.
    return w - 92 >= 269 ? w - 360 : 0;
}

// An unset variable and an empty one both come back as an empty string, so callers need only the
// isNotEmpty test.
juce::String envText (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

// Touches the button only when its text differs, so applying the same language again causes no
// repaint here.
void setTextIfChanged (juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
}
} // namespace

// Tables -------------------------------------------------------------------------

const std::vector<BrimletPanel::Row>& BrimletPanel::simpleRowsOf (int p)
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. A row with no IDs stands for the nine note pills: resized lays those
    // out instead of knobs.
    static const std::vector<Row> rows[3] = {
        { { "Reverb", "Réverbe", { "rev_mix", "rev_time", "rev_pre", "rev_duck" } },
          { layersTitle, "Couches", { "rev_l1", "rev_l2", "rev_l3", "rev_l4" } } },
        { { "Echo", "Écho", { "dly_mix", "dly_fb", "dly_duck", "dly_width" } }, { "Time", "Rythme", {} } },
        { { "Amount", "Dosage", { "space_level", "space_duck" } }, { "Room", "Pièce", { "space_time", "space_pre" } } },
    };
    return rows[clampPage (p)];
}

const std::vector<BrimletPanel::Row>& BrimletPanel::rowsOf (int p)
{
    // The full view has a row for "Tone" where the simple one has "Time", so the note pills appear
    // only in the simple view of page 1.
    static const std::vector<Row> rows[3] = {
        { { "Reverb", "Réverbe", { "rev_mix", "rev_time", "rev_pre", "rev_duck", "rev_clear" } },
          { "Room", "Pièce", { "rev_size", "rev_hf", "rev_lowcut", "rev_mod" } } },
        { { "Echo", "Écho", { "dly_mix", "dly_fb", "dly_duck", "dly_width" } },
          { "Tone", "Couleur", { "dly_tone", "dly_lowcut", "dly_spread" } } },
        { { "Background reverb", "Réverbe de fond", { "space_level", "space_duck", "space_time", "space_pre" } },
          { "Shape", "Forme", { "space_size", "space_hp", "space_lp", "space_mod", "space_width" } } },
    };
    return rows[clampPage (p)];
}

// The one place that chooses between the tables. The row number stored in a card indexes this
// list, so it holds only until page or fullView changes and resized rebuilds the cards.
const std::vector<BrimletPanel::Row>& BrimletPanel::shownRows() const
{
    return fullView ? rowsOf (page) : simpleRowsOf (page);
}

// Construction ---------------------------------------------------------------------

BrimletPanel::BrimletPanel (pelto::ProcessorBase& owner)
    : pelto::ui::Panel (owner, { "Brimlet", "Brimlet" }, {}, 1000, 780, false), chainView (owner)
{
    // The frame's parts this product does not use.
    keyStrip.setVisible (false);
    controls.scanButton.setVisible (false);
    controls.voiceLabel.setVisible (false);
    showVoiceHeader = false;
    repaint();
    // The panel places its content from absolute coordinates, so the frame's padding and output
    // column are taken away before the frame is laid out again.
    padLeft = padTop = padRight = padBottom = 0;
    hideOutputColumn = true;
    if (mixKnob != nullptr)
        mixKnob->setVisible (! hideOutputColumn);
    if (outputKnob != nullptr)
        outputKnob->setVisible (! hideOutputColumn);
    // With built not yet set, this lays out only the base frame; the controls below have not been
    // created or added yet.
    resized();

    auto& tree = *processor.params;
    // The page is kept as a property of the parameter tree's state, so it is restored with it; a
    // missing property gives page 0.
    page = clampPage (pelto::NumberText::toInt (tree.state.getProperty ("page"), 0));
    // The environment overrides the stored page. Text that is no number gives 0 through atoi, and
    // 5 is clamped to 2. The select call further down then writes the result into the state.
    if (const auto snapPage = envText ("TARVEN_SNAP_PAGE"); snapPage.isNotEmpty())
        page = clampPage (std::atoi (snapPage.toRawUTF8()));
    chainView.selected = page;

    chainView.onSelect = [this] (int module) { moduleSelected (module); };
    chainView.onPower = [this] (int module) { modulePower (module); };
    addAndMakeVisible (chainView);

    upFront.getProperties().set ("plate", true);
    // Without the parameter the button is still created, but it is left unattached.
    if (tree.getParameter ("rev_front") != nullptr)
        upFrontAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, "rev_front", upFront);
    // Added hidden, as are the back pill, the note pills and the knobs: resized decides which of
    // them the current page and view show.
    addChildComponent (upFront);

    backPill.icon = "chevronL";
    backPill.onClick = [this] { showView (false); };
    addChildComponent (backPill);
    for (int i = 0; i < 9; ++i)
    {
        // Nine choices span the normalised range 0 to 1 in eight steps, hence 0.125 each: pill 3,
        // "1/4", sends 0.375, which a nine-choice parameter reads as choice 3.
        notePills[i].onClick = [this, i] { setAsOneGesture ("dly_time", (float) i * 0.125f); };
        addChildComponent (notePills[i]);
    }

    for (const auto& row : kKnobs)
    {
        if (isSliderRow (row))
            continue;
        // The knob lives on the heap, so moving k into the vector, or the vector growing, leaves
        // its address unchanged and the child pointer the panel holds stays valid.
        K k { std::make_unique<pelto::ui::Knob> (tree, row.id, juce::String()), row.id };
        k.knob->getDial().getProperties().set ("free", true);
        addChildComponent (*k.knob);
        knobs.push_back (std::move (k));
    }

    for (auto* slider : { &outputSlider, &mixSlider })
    {
        // Points to a string literal, so the typed-value callback can copy the pointer and use it
        // long after this loop has ended.
        const char* id = slider == &outputSlider ? "sortie" : "mix";
        slider->getProperties().set ("param", id);
        slider->getProperties().set ("free", true);
        // Turning the wheel over these sliders does not change the output level or the mix.
        slider->setScrollWheelEnabled (false);
        slider->onTypedValue = [this, id] (const juce::String& text) {
            if (auto* parameter = processor.params->getParameter (id))
                pelto::ui::applyTypedValue (*parameter, text);
        };
        addAndMakeVisible (*slider);
    }
    if (tree.getParameter ("sortie") != nullptr)
        outputAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, "sortie", outputSlider);
    if (tree.getParameter ("mix") != nullptr)
        mixAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, "mix", mixSlider);

    // A parameter's default is normalised while the slider works in real units, hence the
    // conversion. A double click returns to the default, and so does a single click with alt held.
    for (auto* slider : { &outputSlider, &mixSlider })
        if (auto* parameter = tree.getParameter (slider == &outputSlider ? "sortie" : "mix"))
            slider->setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                               juce::ModifierKeys::altModifier);

    tick.function = [this] { onTick(); };
    // About thirty ticks a second.
    tick.startTimer (33);

    // From here on resized places the controls too, so all of them must exist by now. The select
    // call that follows runs the first full layout.
    built = true;
    select (page);

    // Has to come after select, which returns to the simple view.
    if (envText ("TARVEN_SNAP_ADV").isNotEmpty())
        showView (true);

    // Texts come before the first tick: applyTexts records the language in textsFrench, so onTick
    // does not find a difference and apply them a second time.
    applyTexts();
    onTick();
}

BrimletPanel::~BrimletPanel()
{
    // The callback uses this panel's members, so it is stopped before they are destroyed.
    tick.stopTimer();
}

// Pages, views and callbacks --------------------------------------------------------

void BrimletPanel::select (int p)
{
    // Opens a page in its simple view. The hover index belongs to the old cards and is dropped
    // before resized replaces them. The page is stored with no undo manager, so changing pages
    // adds no undo step.
    page = clampPage (p);
    fullView = false;
    hover = -1;
    processor.params->state.setProperty ("page", page, nullptr);
    chainView.selected = page;
    chainView.repaint();
    resized();
}

// Switches between the two row tables of the same page. The layout runs in every case; the time of
// the change is stamped only when the showing probe answers yes.
void BrimletPanel::showView (bool full)
{
    fullView = full;
    hover = -1;
    resized();
    if (probes().showing (*this))
    {
        pageChangeTime = now();
        repaint();
    }
}

// Another module opens its simple view. The current one leads back from the full view, and does
// nothing when the simple view is already up.
void BrimletPanel::moduleSelected (int module)
{
    if (module != page)
        select (module);
    else if (fullView)
        showView (false);
}

void BrimletPanel::modulePower (int module)
{
    if (module < 0 || module >= (int) kMods().size())
        return;
    // Flips the switch from its present value: above 0.5 counts as on and becomes 0, anything else
    // becomes 1. The range test above has to come first, as module indexes the list directly.
    if (auto* parameter = processor.params->getParameter (kMods()[(size_t) module].powerId))
        setAsOneGesture (kMods()[(size_t) module].powerId, parameter->getValue() > 0.5f ? 0.0f : 1.0f);
}

// Takes a normalised value from 0 to 1. The begin and end calls bracket the change, so a host
// recording automation sees one complete touch; an unknown ID is ignored.
void BrimletPanel::setAsOneGesture (const char* id, float normalised)
{
    if (auto* parameter = processor.params->getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

// The panel keeps ownership of the knob returned. The result is null when no knob has that ID,
// which resized checks before placing it.
pelto::ui::Knob* BrimletPanel::knobFor (const juce::String& id) const
{
    for (const auto& k : knobs)
        if (k.id == id)
            return k.knob.get();
    return nullptr;
}

// Texts and tick ----------------------------------------------------------------------

void BrimletPanel::applyTexts()
{
    const bool french = controls.french;

    setTextIfChanged (upFront, upFrontText.get (french));
    upFront.setTooltip (upFrontTip.get (french));
    setTextIfChanged (backPill, backText.get (french));
    backPill.setTooltip (backTip.get (french));
    for (int i = 0; i < 9; ++i)
    {
        setTextIfChanged (notePills[i], kTimes[i]);
        // The note names are plain char tables with accented letters, so they are decoded as UTF-8
        // explicitly before the suffix is added.
        notePills[i].setTooltip (juce::String::fromUTF8 (french ? kTimesTipFr[i] : kTimesTipEn[i]) + noteTipSuffix.get (french));
    }

    outputSlider.setCaption (textOf ("sortie").name.get (french));
    outputSlider.setTooltip (textOf ("sortie").tip.get (french));
    mixSlider.setCaption (textOf ("mix").name.get (french));
    mixSlider.setTooltip (textOf ("mix").tip.get (french));
    outputSlider.repaint();
    mixSlider.repaint();

    for (auto& k : knobs)
    {
        const auto& row = textOf (k.id.toRawUTF8());
        k.knob->setTexts (row.name.get (french), row.tip.get (french), french);
    }

    chainView.french = french;
    // Remembers the language just applied; onTick compares it with the frame's setting and calls
    // this method again when they differ.
    textsFrench = french;
    chainView.repaint();
    repaint();
}

void BrimletPanel::onTick()
{
    if (textsFrench != controls.french)
        applyTexts();

    auto& tree = *processor.params;
    // Reads the choice back from the parameter, so the pills follow host automation and loaded
    // states as well as clicks.
    if (const auto* time = tree.getRawParameterValue ("dly_time"))
    {
        const int k = (int) std::round (time->load());
        for (int i = 0; i < 9; ++i)
        {
            // The end pills also take whatever lies beyond them, so exactly one pill is lit: -1
            // lights the first, 9 the last, 4 only the fifth. No notification is sent, as this
            // only mirrors the parameter and must not write to it.
            const bool on = i == 0 ? k < 1 : i == 8 ? k > 7 : k == i;
            notePills[i].setToggleState (on, juce::dontSendNotification);
        }
    }

    // One bit per module that is on: the first and third give 1 + 4 = 5. The chain is repainted
    // only when this mask or the tempo differs from the last tick, not thirty times a second.
    int mask = 0;
    for (size_t i = 0; i < kMods().size(); ++i)
        if (const auto* value = tree.getRawParameterValue (kMods()[i].powerId); value != nullptr && value->load() > 0.5f)
            mask |= 1 << i;
    const double tempo = processor.tempo.load();
    if (mask == moduleMask && tempo == lastTempo)
        return;
    moduleMask = mask;
    lastTempo = tempo;
    chainView.repaint();
}

// Layout -----------------------------------------------------------------------------

juce::Rectangle<int> BrimletPanel::hintLine() const
{
    // Sits 10 pixels under the last card, or where the first card would be when there are none. It
    // gives a rectangle in the full view too, so callers test fullView themselves.
    const int hy = cards.empty() ? cardTop : cards.back().y + cards.back().h + 10;
    return { cardLeft, hy, cardWidth (getWidth()), 30 };
}

// Covers the cards and the hint line with 4 pixels to spare at the left, top and right, so a hover
// change repaints this part instead of the whole panel. At 1000 by 780 it runs from (310, 196) to
// (958, 672).
juce::Rectangle<int> BrimletPanel::hoverArea() const
{
    const int w = getWidth(), h = getHeight();
    const int right = juce::jmin (w, juce::jmax (w - 92, 268) + 50);
    const int bottom = juce::jmin (h, pageHeight (h) + 160);
    return juce::Rectangle<int>::leftTopRightBottom (310, 196, juce::jmax (right, 310), juce::jmax (bottom, 196));
}

void BrimletPanel::resized()
{
    pelto::ui::Panel::resized();
    // The base class and the constructor can ask for a layout before the controls are ready; until
    // then only the frame is laid out.
    if (! built)
        return;

    const int w = getWidth(), h = getHeight();
    const int H = pageHeight (h), cw = cardWidth (w);

    backPill.setBounds (w - 216, 154, 170, 34);
    backPill.setVisible (fullView);
    chainView.setBounds (chainLeft, cardTop, 250, H - 44);

    // Everything that depends on the page is hidden first, and the row loop shows what it places.
    // Without this, knobs of the previous page or view would stay on screen.
    for (auto& k : knobs)
        k.knob->setVisible (false);
    for (auto& pill : notePills)
        pill.setVisible (false);
    cards.clear();
    upFront.setVisible (false);

    const auto& rows = shownRows();
    const int n = (int) rows.size();
    // The simple view gives up 40 pixels for the hint line: its 10 pixel gap and its height of 30.
    const int avail = fullView ? H : H - 40;
    // The rows and the gaps between them are to fill H - 44, which gives H - 32 - 12n for the rows
    // alone. For a height of 600 in the full view, H is 332 and two rows get (332 - 32 - 24) / 2 =
    // 138; 138 + 12 + 138 is 288, which is H - 44.
    const int rowH = n > 0 ? (avail - 32 - 12 * n) / n : 0;

    int y = cardTop, remaining = H - 44;
    for (int r = 0; r < n; ++r)
    {
        const auto& row = rows[(size_t) r];
        // A card is never taller than 196, so in a tall window space is left below. At the design
        // height the simple view works out 208 per row and each card is cut to 196.
        const int ch = juce::jmin (rowH, remaining, 196);
        const int gap = juce::jmin (12, remaining - ch);
        cards.push_back ({ cardLeft, y, cw, ch, r });

        if (page == 0 && isLayersRow (row))
        {
            upFront.setBounds (cardLeft + cw - 162, y + 5, 150, 28);
            upFront.setVisible (true);
        }

        const int left = cardLeft + 8, iw = juce::jmax (cw - 16, 0), top = y + 40;
        const int ih = ch - 36 >= 9 ? ch - 36 : 8;
        if (row.ids.empty())
        {
            // Eight gaps of 6 between nine pills make the 48: an inner width of 624 gives pills of
            // 64, and 9 * 64 + 48 is 624 again.
            const int pw = (iw - 48) / 9;
            const int pillTop = top + (ih - 48) / 2;
            for (int j = 0; j < 9; ++j)
            {
                notePills[j].setBounds (left + j * (pw + 6), pillTop, pw, 40);
                notePills[j].setVisible (true);
            }
        }
        else
        {
            const int c = (int) row.ids.size();
            // Rows of fewer than four knobs still use quarter-width slots, so knobs keep one width
            // across those rows; five share the width between them. With 624 inside, two knobs get
            // slots of 156 and five get 124.
            const int slots = c >= 5 ? c : 4;
            const int sw = iw / slots;
            const int kw = sw < 4 ? 0 : sw - 4, kh = ih - 8;
            // Centres the used slots in the card. Two slots of 156 in 624 leave 312, so the first
            // knob starts 156 further right than in a row of four; the extra 2 is half of the 4
            // taken off each knob's width.
            const int start = (iw - sw * c) / 2 + left + 2;
            for (int j = 0; j < c; ++j)
                if (auto* knob = knobFor (row.ids[(size_t) j]))
                {
                    knob->setBounds (start + sw * j, top, kw, kh);
                    knob->setVisible (true);
                }
        }

        y += ch + gap;
        remaining -= ch + gap;
    }

    // Margins of 24 on both sides and 14 between the sliders make the 62: a width of 1000 gives
    // 469 each, from 24 to 493 and from 507 to 976.
    const int sw2 = (w - 62) / 2;
    outputSlider.setBounds (24, h - 80, sw2, 38);
    mixSlider.setBounds (w - sw2 - 24, h - 80, sw2, 38);
    repaint();
}

// Pointer ------------------------------------------------------------------------------

int BrimletPanel::panelAt (juce::Point<int> p) const
{
    // Looks rows up in the simple table, so the answer has meaning only in the simple view; both
    // callers rule out the full view first. The result is an index into cards, or -1 for a gap or
    // a card that does not open.
    const auto& rows = simpleRowsOf (page);
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const auto& c = cards[i];
        // Left and top edges belong to the card, right and bottom ones do not, so a point is never
        // in two adjoining cards.
        if (p.x < c.x || p.x >= c.x + c.w || p.y < c.y || p.y >= c.y + c.h)
            continue;
        if (c.row >= 0 && c.row < (int) rows.size() && isClickableRow (rows[(size_t) c.row]))
            return (int) i;
    }
    return -1;
}

void BrimletPanel::mouseMove (const juce::MouseEvent& e)
{
    pelto::ui::Panel::mouseMove (e);
    const auto p = e.position.roundToInt();

    int target = -1;
    if (! fullView)
    {
        if (const int card = panelAt (p); card >= 0)
            target = card;
        else if (hintLine().contains (p))
            target = hintTarget;
    }
    if (target != -1)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Repaints only when the target changes, not for each movement within the same card.
    if (target != hover)
    {
        hover = target;
        if (const auto area = hoverArea(); ! area.isEmpty())
            repaint (area);
    }
}

void BrimletPanel::mouseExit (const juce::MouseEvent& e)
{
    pelto::ui::Panel::mouseExit (e);
    if (hover >= 0)
    {
        hover = -1;
        if (const auto area = hoverArea(); ! area.isEmpty())
            repaint (area);
    }
}

void BrimletPanel::mouseUp (const juce::MouseEvent& e)
{
    // In the full view a click on the background does nothing; the back pill or the chain leads
    // back.
    if (fullView || ! isPlainLeftClick (e))
        return;
    // The place of release decides, not the place where the button went down.
    const auto p = e.position.roundToInt();
    if (panelAt (p) >= 0 || hintLine().contains (p))
        showView (true);
}

// Painting -----------------------------------------------------------------------------

void BrimletPanel::paintContentBackground (juce::Graphics& g)
{
    using namespace pelto::ui;
    if (! built)
        return;

    const bool french = controls.french;
    const float w = (float) getWidth(), h = (float) getHeight();

    // The intro line, where the frame's key-source strip would be.
    g.setFont (kit::semi (16.68f));
    g.setColour (vx::text2);
    g.drawText (introLine.get (french), juce::Rectangle<float> (24.0f, 10.0f, juce::jmax (w - 48.0f, 0.0f), 32.0f),
                juce::Justification::centredLeft, true);

    // The metal plate with its shadow, the theme's picture behind it in the
    // themes that have one, its outline, bevels and screws.
    const juce::Rectangle<float> plate { 24.0f, 138.0f, juce::jmax (w - 48.0f, 0.0f), juce::jmax (h - 232.0f, 0.0f) };
    // The shadow has the plate's size but starts 3 pixels lower, and is drawn first so that only
    // its lower edge shows.
    kit::fill (g, 24.0f, 141.0f, w - 48.0f, h - 232.0f, 12.0f, kit::black (0x73));
    fillMetal (g, plate, 12.0f, vx::plateHi, vx::plateLo, 1.0f);
    if (const int theme = currentTheme(); theme == 1 || theme == 3)
    {
        // Restores the clip at the end of this block; the outline and the screws drawn next must
        // not be cut by it.
        const juce::Graphics::ScopedSaveState keep (g);
        juce::Path clip;
        clip.addRoundedRectangle (plate, 12.0f);
        g.reduceClipRegion (clip);
        // The backdrop is drawn as one layer at 70 %, so the metal shows through evenly. It is
        // laid out over the whole panel and clipped, which keeps it aligned with the panel, not
        // squeezed into the plate.
        g.beginTransparencyLayer (0.7f);
        paintThemeBackdrop (g, { 0.0f, 0.0f, w, h });
        g.endTransparencyLayer();
    }
    kit::outline (g, 24.5f, 138.5f, w - 49.0f, h - 233.0f, 12.0f, 1.2f, kit::black (0xbf));
    kit::strip (g, 36.0f, 139.4f, w - 72.0f, 1.2f, kit::white (0x47));
    kit::strip (g, 36.0f, h - 96.4f, w - 72.0f, 1.2f, kit::black (0x59));
    for (const auto c : { juce::Point<float> (35.0f, 149.0f), { w - 35.0f, 149.0f }, { 35.0f, h - 105.0f }, { w - 35.0f, h - 105.0f } })
        drawScrew (g, c, 10.0f);

    // The module's header: icon, name, and in the simple view its description.
    const auto& module = kMods()[(size_t) page];
    const auto* power = processor.params->getRawParameterValue (module.powerId);
    // A missing power parameter counts as off, and the icon is then drawn muted.
    const bool on = power != nullptr && power->load() > 0.5f;
    drawIcon (g, module.icon, { 54.0f, 158.0f, 26.0f, 26.0f }, on ? themeMap (vx::module (module.colour), currentTheme()) : vx::muted);

    g.setFont (kit::bold (21.0f));
    g.setColour (vx::plateInk);
    g.drawText (module.name.get (french) + (fullView ? fullViewSuffix.get (french) : juce::String()),
                juce::Rectangle<float> (90.0f, 156.0f, 330.0f, 30.0f), juce::Justification::centredLeft, true);

    if (! fullView)
    {
        g.setFont (kit::semi (16.39f));
        g.setColour (vx::plateInk2);
        g.drawFittedText (module.description.get (french), { cardLeft, 152, getWidth() - 368, 40 },
                          juce::Justification::centredRight, 2, 0.9f);
    }

    // The row cards; in the simple view the clickable ones say MORE.
    const auto& rows = shownRows();
    // Looked at only in the simple view, where it is the same table as rows; the fullView test
    // below comes first, so a full-view card never indexes it.
    const auto& simpleRows = simpleRowsOf (page);
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const auto& c = cards[i];
        const auto r = juce::Rectangle<int> (c.x, c.y, c.w, c.h).toFloat();
        const auto& row = rows[(size_t) c.row];
        paintPanel (g, r, pelto::Txt { row.en, row.fr }.get (french), col::blue);

        if (fullView || ! isClickableRow (simpleRows[(size_t) c.row]))
            continue;
        // Pointing at the hint line lights all the cards that open, as a click there opens the
        // same full view.
        const bool lit = hover == (int) i || hover == hintTarget;
        const auto colour = lit ? vx::accent : vx::plateInk2;
        g.setFont (kit::bold (15.52f));
        g.setColour (colour);
        drawSpaced (g, moreText.get (french), { r.getRight() - 190.0f, r.getY() + 2.0f, 166.0f, 36.0f },
                    juce::Justification::centredRight, 1.6f);
        drawIcon (g, "chevronR", { r.getRight() - 19.5f, r.getY() + 14.5f, 11.0f, 11.0f }, colour);
        if (lit)
            kit::outline (g, r.getX() + 0.8f, r.getY() + 0.8f, r.getWidth() - 1.6f, r.getHeight() - 1.6f, 9.0f, 1.6f,
                          vx::accent.withAlpha ((juce::uint8) 0xcc));
    }

    if (! fullView)
    {
        g.setFont (kit::semi (16.39f));
        g.setColour (hover == hintTarget ? vx::accent : vx::plateInk2);
        g.drawText (hintText.get (french), hintLine(), juce::Justification::centred, true);
    }
}
