/*
 * Paints the automation side panel and ties its controls to the recorder's atomic flags. Clicks
 * write the flags; a timer polls them, and the language setting, about 15 times a second, and
 * repaints the upper part only when its look has changed or has to pulse. The plate's hit box, its
 * painting and the child bounds are separate sets of numbers that must be changed together. The
 * recorder is held by reference and has to outlive the drawer.
 */
#include "autodraw/Drawer.h"

#include "autodraw/Clicks.h"
#include "autodraw/Shading.h"
#include "core/Settings.h"
#include "ui/Lettering.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Surfaces.h"
#include "ui/Themes.h"
#include "ui/Txt.h"

namespace tarven::autodraw
{
namespace
{
namespace kit = pelto::ui::kit;
namespace vx = pelto::ui::vx;
using pelto::Txt;

const Txt playBackText { "Play back", "Relire" };
const Txt playBackTip { "On: the recorded moves play back with the song. Off: the controls stay where you put them.",
                        "Allumé : les mouvements enregistrés rejouent pendant la lecture. Éteint : les réglages restent là où tu les mets." };
const Txt recTip {
    "Arms recording: while the song plays, every control you move is recorded. Move it again over the same passage: "
    "that passage is rewritten. Let go and it follows what was recorded.\n\n"
    "To an FL clip: right-click FL's Record › Automation, Record, play: FL records the moves from here into its automation. "
    "An FL clip comes before what is recorded here; deleted in FL, it disappears from here.",
    "Arme l'enregistrement : pendant la lecture du morceau, chaque réglage que tu bouges est enregistré. Repasse dessus "
    "en le bougeant : ce passage est réécrit. Lâché, il suit ce qui était enregistré.\n\n"
    "Vers un clip FL : clic droit sur Record de FL › Automation, Record, lecture : FL enregistre les tracés d'ici dans "
    "son automation. Un clip FL passe avant ce qui est enregistré ici ; supprimé dans FL, il disparaît d'ici."
};

const Txt hostTakes { "● FL is recording: your moves go into its automation", "● FL enregistre : tes tracés partent dans son automation" };
const Txt hostIdle { "FL is recording · nothing to send here", "FL enregistre · rien à lui envoyer ici" };
const Txt clipGone { "FL clip deleted: the move recorded here takes over again.", "Clip FL supprimé : le tracé d'ici reprend." };
const Txt idle { "Arm REC, play the song, move a control.", "Arme REC, lance le morceau, bouge un réglage." };
const Txt writing { "● recording what you move", "● enregistre ce que tu bouges" };
const Txt ready { "Ready · touch a control to write it", "Prêt · touche un réglage pour l'écrire" };
const Txt armedStopped { "Armed · start playback in FL", "Armé · lance la lecture dans FL" };

// How long, in milliseconds, the note about a deleted FL clip stays in the status line.
constexpr double clipGoneShowsMs = 6000.0;
} // namespace

Drawer::Drawer (AutoRec& recorder) : list (recorder), rec (recorder)
{
    // The switch starts from the recorder's flag without notifying, so building the drawer doesn't
    // write the flag back.
    playBack.setToggleState (rec.read.load(), juce::dontSendNotification);
    playBack.getProperties().set ("plate", true);
    playBack.onClick = [this] { rec.read.store (playBack.getToggleState()); };
    addAndMakeVisible (playBack);
    addAndMakeVisible (list);
    // Called directly, because the timer re-texts only on a change: with English set, french is
    // already false and the switch would stay without a label.
    setFrench (pelto::Settings::french());
    startTimer (66);
}

Drawer::~Drawer() = default;

void Drawer::setFrench (bool f)
{
    french = f;
    const auto text = playBackText.get (french);
    // The timer and the constructor both come through here; the button is touched only when its
    // label really differs.
    if (playBack.getButtonText() != text)
    {
        playBack.setButtonText (text);
        playBack.repaint();
    }
    playBack.setTooltip (playBackTip.get (french));
    repaint();
}

bool Drawer::inRecPlate (juce::Point<int> p) const
{
    // The same box as the plate in paint: 24 to width - 40 across, and rows 60 to 105, which are
    // the 46 units of its height.
    return p.x >= 24 && p.x < getWidth() - 40 && p.y >= 60 && p.y <= 105;
}

// The order of the tests is the priority of the messages. FL's own recording comes first, but only
// while REC is not armed; then the deleted clip note, which for its six seconds hides even the
// armed states; then the recorder's state.
juce::String Drawer::statusText (const AutoRec& rec, bool french, double nowMs)
{
    const bool armed = rec.armed.load();
    const bool hostRecording = rec.hostRecording.load();
    if (hostRecording && ! armed)
        return (rec.forwarded.load() > 0 ? hostTakes : hostIdle).get (french);
    // nowMs must come from the clock that stamped flGoneMs: a clip gone at 10000 shows the note
    // until just before 16000.
    if (nowMs - rec.flGoneMs.load() < clipGoneShowsMs)
        return clipGone.get (french);
    if (! armed)
        return idle.get (french);
    if (! rec.playing.load())
        return armedStopped.get (french);
    return (writingNow (rec) ? writing : ready).get (french);
}

void Drawer::mouseMove (const juce::MouseEvent& e)
{
    const bool over = inRecPlate (e.getPosition());
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    const auto tip = over ? recTip.get (french) : juce::String();
    // The tooltip is set only when it changes, not at each move over the same area.
    if (tip != lastTip)
    {
        lastTip = tip;
        setTooltip (tip);
    }
}

void Drawer::mouseUp (const juce::MouseEvent& e)
{
    // Only a left click pressed and released on the plate arms or disarms.
    if (! isLeftClick (e) || ! inRecPlate (e.getMouseDownPosition()) || ! inRecPlate (e.getPosition()))
        return;
    rec.armed.store (! rec.armed.load());
    repaint();
}

void Drawer::resized()
{
    playBack.setBounds (24, 156, getWidth() - 64, 28);
    // Starts below the rule painted at 196 and ends at height - 52, 14 above the card's lower
    // edge.
    list.setBounds (24, 206, getWidth() - 64, getHeight() - 258);
}

void Drawer::timerCallback()
{
    // The language is followed even while the drawer is hidden, so it opens with the right texts;
    // the rest waits until it is visible.
    const bool f = pelto::Settings::french();
    if (f != french)
        setFrench (f);
    if (! isVisible())
        return;
    // Picks up a change of the flag made elsewhere, without firing the switch's callback.
    const bool flag = rec.read.load();
    if (playBack.getToggleState() != flag)
        playBack.setToggleState (flag, juce::dontSendNotification);

    // The plate and the status line: painted again while the plate pulses
    // (armed and writing) or when what they show has changed.
    const bool armed = rec.armed.load(), isWriting = writingNow (rec);
    // A key for what the plate and status line show: armed but not writing gives "A-" followed by
    // the status text. An equal key means nothing to repaint.
    const auto look = juce::String (armed ? "A" : "-") + (isWriting ? "W" : "-") + statusText (rec, french, rec.clock());
    if (! (armed && isWriting) && look == paintedLook)
        return;
    paintedLook = look;
    // Covers the card from its top down to y 200 at most, which holds the plate and the status
    // line and leaves nearly all of the list alone.
    repaint (juce::Rectangle<int> (6, 10, getWidth() - 28, std::min (getHeight(), 200) - 10).getIntersection (getLocalBounds()));
}

void Drawer::paint (juce::Graphics& g)
{
    const int iw = getWidth(), ih = getHeight();
    const float w = (float) iw, h = (float) ih;

    pelto::ui::paintBands (g, iw, ih, 0.0f);
    kit::strip (g, 0.0f, 0.0f, 1.5f, h, kit::black (0x8c));

    // The card.
    kit::fill (g, 6.0f, 13.0f, w - 28.0f, h - 48.0f, 12.0f, kit::black (0x73));
    // The black shape just before has the same size but sits 3 lower, so its lower edge shows as a
    // shadow. The plate below does the same with 2.
    pelto::ui::fillMetal (g, { 6.0f, 10.0f, w - 28.0f, h - 48.0f }, 12.0f, vx::plateHi, vx::plateLo, 1.0f);
    kit::outline (g, 6.5f, 10.5f, w - 29.0f, h - 49.0f, 12.0f, 1.2f, kit::black (0xbf));
    kit::strip (g, 18.0f, 11.4f, w - 52.0f, 1.2f, kit::white (0x47));
    kit::strip (g, 18.0f, h - 40.4f, w - 52.0f, 1.2f, kit::black (0x59));
    for (const auto p : { juce::Point<float> (17.0f, 21.0f), { w - 33.0f, 21.0f }, { 17.0f, h - 49.0f }, { w - 33.0f, h - 49.0f } })
        pelto::ui::drawScrew (g, p, 10.0f);

    g.setColour (vx::plateInk);
    g.setFont (kit::bold (17.84f));
    pelto::ui::drawSpaced (g, "AUTOMATION", { 24.0f, 24.0f, w - 64.0f, 26.0f }, juce::Justification::centred, 2.6f);

    // The REC plate.
    const bool armed = rec.armed.load();
    const bool isWriting = writingNow (rec);
    const float s = recPulse (rec);
    kit::fill (g, 24.0f, 62.0f, w - 64.0f, 46.0f, 8.0f, kit::black (0x59));
    const juce::Rectangle<float> plate { 24.0f, 60.0f, w - 64.0f, 46.0f };
    juce::Colour ink;
    if (armed)
    {
        // While writing, the pulse moves the brightness: s = -1 gives 0.15, s = 0 gives 0.275 and
        // s = 1 gives 0.4. Armed but not writing, it rests at 0.15.
        const float lift = isWriting ? 0.15f + 0.25f * (0.5f + 0.5f * s) : 0.15f;
        pelto::ui::fillMetal (g, plate, 8.0f, brightened (vx::rec, lift), darkened (vx::rec, 0.5f), 0.9f);
        ink = juce::Colours::white;
    }
    else
    {
        pelto::ui::fillMetal (g, plate, 8.0f, pelto::ui::themed (0xff4a4b51), pelto::ui::themed (0xff2e2f33), 0.8f);
        ink = vx::muted;
    }
    kit::outline (g, 24.5f, 60.5f, w - 65.0f, 45.0f, 8.0f, 1.2f, kit::black (0xbf));
    kit::strip (g, 32.0f, 61.4f, w - 80.0f, 1.2f, kit::white (0x47));
    kit::strip (g, 32.0f, 103.6f, w - 80.0f, 1.2f, kit::black (0x59));
    g.setColour (ink);
    g.fillEllipse (42.0f, 75.0f, 16.0f, 16.0f);
    g.setColour (armed ? juce::Colours::white : vx::text2);
    g.setFont (kit::bold (17.84f));
    // The text starts at 68 and ends at the plate's right edge, w - 40; the max keeps the width
    // from going negative in a narrow drawer.
    pelto::ui::drawSpaced (g, "REC", { 68.0f, 60.0f, std::max (w - 108.0f, 0.0f), 46.0f }, juce::Justification::centredLeft, 2.0f);

    // The status line.
    g.setColour (isWriting ? darkened (vx::rec, 0.3f) : vx::plateInk2);
    g.setFont (kit::semi (16.39f));
    g.drawFittedText (statusText (rec, french, rec.clock()), juce::Rectangle<int> (24, 114, iw - 64, 36),
                      juce::Justification::centredLeft, 2);

    kit::strip (g, 24.0f, 196.0f, w - 64.0f, 1.0f, kit::black (0x40));
    kit::strip (g, 24.0f, 197.0f, w - 64.0f, 1.0f, kit::white (0x59));
}
} // namespace tarven::autodraw
