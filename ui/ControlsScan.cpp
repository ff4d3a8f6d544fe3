// The control bar's voice scan: SCAN starts and stops a capture of the
// plug-in's input, the bar's timer measures it, and the median pitch of the
// voiced frames becomes "voix_hz" and the user's voice profile. The voice
// label shows that pitch and takes one typed in hertz or as a note name.

#include "ui/Controls.h"

#include "core/VoicePitchDetector.h"
#include "core/VoiceProfile.h"
#include "ui/AzertyNumberFilter.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/TypedValue.h"

#include <cmath>
#include <cstring>

namespace pelto::ui
{
namespace
{
constexpr juce::uint32 scanLimitMs = 30000;

// The range of "voix_hz", which the voice profile's reader also accepts: a
// pitch stored outside it would make every new instance start at the default.
constexpr double lowestPitch = 60.0, highestPitch = 800.0;

/** Note names a typed pitch may start with, in the order they are tried, and
    their semitones above C. */
constexpr struct
{
    const char* prefix;
    int semitone;
} noteNames[] = { { "sol", 7 }, { "do", 0 }, { "re", 2 }, { "mi", 4 }, { "fa", 5 }, { "la", 9 }, { "si", 11 },
                  { "c", 0 },   { "d", 2 },  { "e", 4 },  { "f", 5 },  { "g", 7 },  { "a", 9 },  { "b", 11 } };

juce::Font voiceFont()
{
    return Fonts::make (Fonts::get().nunitoXBold, 20.0f, "Segoe UI");
}

/** The integer at the start of the text, or 0; held within a bound far past
    any octave that still gives a finite pitch. */
int leadingInteger (const juce::String& text)
{
    constexpr long bound = 100000000;
    auto p = text.getCharPointer();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    long value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
        value = std::min (bound, value * 10 + (long) (p.getAndAdvance() - '0'));
    return (int) (negative ? -value : value);
}

double notePitch (const juce::String& s)
{
    for (const auto& note : noteNames)
    {
        if (! s.startsWith (note.prefix))
            continue;

        int k = note.semitone;
        auto rest = s.substring ((int) std::strlen (note.prefix));
        if (rest.startsWithChar ('#'))
        {
            ++k;
            rest = rest.substring (1);
        }
        else if (rest.startsWithChar ('b') && rest.length() > 1)
        {
            --k;
            rest = rest.substring (1);
        }
        rest = rest.trim();
        const double q = rest.isNotEmpty() ? 12.0 * leadingInteger (rest) + 12.0 : 48.0;
        return 440.0 * std::pow (2.0, ((double) k + q - 69.0) / 12.0);
    }
    return 0.0;
}
} // namespace

double Controls::typedPitch (const juce::String& text)
{
    auto s = text.trim().toLowerCase();
    if (! s.containsAnyOf ("abcdefghijklmnopqrstuvwxyz"))
        s = azertyDigits (s);
    s = s.replace (juce::String::fromUTF8 ("\xc3\xa9"), "e");

    if (s.isEmpty())
        return 0.0;

    if (juce::CharacterFunctions::isDigit (s[0]))
    {
        const double v = s.retainCharacters ("0123456789.,").replaceCharacter (',', '.').getDoubleValue();
        return v > 40.0 && v < 1200.0 ? v : 0.0;
    }
    return notePitch (s);
}

void Controls::setUpScan()
{
    scanButton.getProperties().set ("icon", "ear");
    scanButton.setClickingTogglesState (true);
    scanButton.onClick = [this] { scanClicked(); };

    voiceLabel.setEditable (true, true, false);
    voiceLabel.setJustificationType (juce::Justification::centredRight);
    voiceLabel.setFont (voiceFont());
    voiceLabel.onEditorShow = [this] { voiceEditorShown(); };
    voiceLabel.onTextChange = [this] { voiceTyped(); };

    refreshVoice();
}

void Controls::applyScanLanguage()
{
    scanButton.setTooltip (french ? juce::String::fromUTF8 ("Scanne la hauteur de ta voix (joue-la dans le plugin puis "
                                                            "reclique). Propre \xc3\xa0 cette instance ; sert aussi de "
                                                            "d\xc3\xa9part aux nouvelles instances.")
                                  : juce::String ("Scan the pitch of your voice (play it through the plugin, then click "
                                                  "again). Specific to this instance; also used as the starting value "
                                                  "for new instances."));
    voiceLabel.setTooltip (french ? juce::String::fromUTF8 ("Clique pour taper ta hauteur : en Hz (196.6) ou en note "
                                                            "(Sol3, G3\xe2\x80\xa6).")
                                  : juce::String::fromUTF8 ("Click to type your pitch: in Hz (196.6) or as a note (G3, "
                                                            "Sol3\xe2\x80\xa6)."));
}

void Controls::scanClicked()
{
    if (! scanButton.getToggleState())
    {
        stopScan();
        return;
    }

    VoicePitchDetector::begin (processor.voice);
    scanning = true;
    scanStart = (int) juce::Time::getMillisecondCounter();
}

void Controls::scanTick()
{
    if (! scanning)
        return;

    auto& voice = processor.voice;
    VoicePitchDetector::drain (voice);
    VoicePitchDetector::analyse (voice);

    if (juce::Time::getMillisecondCounter() - (juce::uint32) scanStart > scanLimitMs)
        stopScan();
}

void Controls::endScanCapture()
{
    scanning = false;
    VoicePitchDetector::end (processor.voice);
}

void Controls::stopScan()
{
    scanButton.setToggleState (false, juce::dontSendNotification);
    endScanCapture();

    const auto& pitches = processor.voice.pitches;
    const float median = VoicePitchDetector::median (pitches);
    if (median > 0.0f)
        storePitch (median, (int) pitches.size());
}

bool Controls::storePitch (double hz, int voicedFrames)
{
    if (! std::isfinite (hz) || hz <= 0.0)
        return false;

    const double kept = juce::jlimit (lowestPitch, highestPitch, hz);
    if (auto* parameter = processor.params != nullptr ? processor.params->getParameter ("voix_hz") : nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) kept));
    VoiceProfile::save ((float) kept, voicedFrames);
    return true;
}

double Controls::voicePitchParameter() const
{
    if (processor.params == nullptr)
        return 0.0;
    const auto* value = processor.params->getRawParameterValue ("voix_hz");
    return value != nullptr ? (double) value->load() : 0.0;
}

void Controls::refreshVoice()
{
    if (voiceLabel.isBeingEdited())
        return;

    const double hz = scanning ? (double) processor.voice.lastPitch : voicePitchParameter();
    voiceLabel.setText (juce::String (hz, 1) + " Hz", juce::dontSendNotification);
    voiceLabel.setColour (juce::Label::textColourId, scanning ? vx::rec : vx::text);
}

void Controls::voiceEditorShown()
{
    auto* editor = voiceLabel.getCurrentTextEditor();
    if (editor == nullptr)
        return;

    editor->setFont (voiceFont());
    editor->setJustification (juce::Justification::centredRight);
    editor->setText (juce::String (voicePitchParameter(), 1), juce::dontSendNotification);
    editor->setInputFilter (&AzertyNumberFilter::get(), false);
    editor->selectAll();
}

void Controls::voiceTyped()
{
    // Anything that is not a pitch, and a note so high it is no number at all,
    // leaves the stored pitch alone.
    storePitch (typedPitch (voiceLabel.getText()), 0);
    refreshVoice();
}
} // namespace pelto::ui
