/*
 * Sets up the buses and the parameter list, and connects what follows those parameters. The
 * constructor builds the value tree from layout() first, since the change counter and the recorder
 * both work on it. From then on a change of an engine parameter raises a count, which lets
 * processBlock skip the settings pass while nothing moves. The engine looks its ids up when
 * playback is prepared; if that fails, processBlock leaves the buffer untouched.
 */
#include "core/Processor.h"

#include "core/ParamFactories.h"
#include "core/VoiceProfile.h"

namespace
{
std::unique_ptr<juce::AudioParameterBool> onSwitch (const juce::String& id, const juce::String& name)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, true);
}

std::unique_ptr<juce::AudioParameterBool> offSwitch (const juce::String& id, const juce::String& name)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, false);
}
} // namespace

juce::AudioProcessor::BusesProperties BrimletProcessor::buses()
{
    // The first input is the main bus, whose channel count tells processBlock which channels carry
    // the voice, so the sidechain must stay second.
    return BusesProperties()
        .withInput ("Entree", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Sortie", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);
}

BrimletProcessor::BrimletProcessor()
    : pelto::ProcessorBase (buses(), "Brimlet")
{
    params = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "TarvenBrimlet", layout());
    paramChanges.listenTo (*params);
    autoRec = std::make_unique<AutoRec> (*this, &BrimletProcessor::recordsParam);
}

// Members go in reverse order, the recorder last of them, so it detaches from
// the parameters while the tree (held by the base) still exists.
BrimletProcessor::~BrimletProcessor() = default;

bool BrimletProcessor::recordsParam (const juce::String& id)
{
    // The prefix drops "duck" and "duck_depth"; "rev_duck", "dly_duck" and "space_duck" only end
    // in it and are recorded.
    return id != "bypass" && id != "voix_hz" && ! id.startsWith ("duck");
}

juce::AudioProcessorValueTreeState::ParameterLayout BrimletProcessor::layout()
{
    using pelto::pct;
    using pelto::range;

    // The profile may hold a pitch outside the parameter's range; the default
    // must agree with what the parameter can hold.
    const float voiceHz = juce::jlimit (60.0f, 800.0f, pelto::VoiceProfile::readPitch());

    juce::AudioProcessorValueTreeState::ParameterLayout l;
    // These limits must equal the clamp above: a stored pitch of 950 Hz gives a default of 800.
    l.add (range ("voix_hz", "Voice (Hz)", 60.0f, 800.0f, voiceHz, "Hz", 1, 200.0f));
    l.add (offSwitch ("bypass", "Bypass"));
    l.add (offSwitch ("duck", "Duck"));
    l.add (pct ("duck_depth", "Duck depth", 0.6f));
    l.add (onSwitch ("rev_on", "Reverb on"));
    // At this default the layers' send, main level / 0.31, is 1; it stops growing at 1.5, reached
    // at a level of 0.465.
    l.add (pct ("rev_mix", "Reverb", 0.31f));
    l.add (range ("rev_time", "Reverb time", 0.3f, 6.0f, 1.8f, "s", 2, 1.8f));
    l.add (range ("rev_hf", "Reverb tone", 2000.0f, 16000.0f, 9460.0f, "Hz", 0, 0.0f));
    l.add (range ("rev_pre", "Pre-delay", 0.0f, 120.0f, 40.0f, "ms", 0, 0.0f));
    l.add (range ("rev_duck", "Reverb duck", 0.0f, 18.0f, 10.5f, "dB", 1, 0.0f));
    l.add (range ("rev_size", "Reverb size", 0.3f, 1.6f, 0.55f, "", 2, 0.0f));
    l.add (range ("rev_lowcut", "Reverb low cut", 60.0f, 800.0f, 150.0f, "Hz", 0, 300.0f));
    l.add (pct ("rev_mod", "Reverb movement", 0.4f));
    // Also deepens the reverb duck: 10.5 + 6 x 0.64 = 14.34 dB by default, held for 0.16 s.
    l.add (pct ("rev_clear", "Reverb clarity", 0.64f));
    l.add (pct ("rev_l1", "Reverb short", 0.0f));
    l.add (pct ("rev_l2", "Reverb plate", 0.0f));
    l.add (pct ("rev_l3", "Reverb hall", 0.02f));
    l.add (pct ("rev_l4", "Reverb lush", 0.06f));
    l.add (onSwitch ("rev_front", "Reverb layers up front"));
    l.add (onSwitch ("rev_soft", "Reverb natural tone"));
    l.add (onSwitch ("dly_on", "Echo on"));
    l.add (pct ("dly_mix", "Echo", 0.27f));
    // The value is an index into this list, 3 being "1/4", so an entry added anywhere but the end
    // changes what saved settings mean.
    l.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "dly_time", 1 }, "Echo time",
        juce::StringArray { "1/16", "1/8", "1/8 dotted", "1/4", "1/4 dotted", "1/2", "1/8 triplet", "1/4 triplet", "1/16 triplet" },
        3));
    l.add (pct ("dly_fb", "Echo repeats", 0.3f));
    l.add (range ("dly_tone", "Echo tone", 1500.0f, 12000.0f, 4200.0f, "Hz", 0, 4200.0f));
    l.add (range ("dly_lowcut", "Echo low cut", 20.0f, 800.0f, 280.0f, "Hz", 0, 250.0f));
    l.add (range ("dly_duck", "Echo duck", 0.0f, 18.0f, 13.0f, "dB", 1, 0.0f));
    l.add (pct ("dly_width", "Echo width", 0.0f));
    l.add (pct ("dly_spread", "Echo ping-pong", 0.0f));
    l.add (onSwitch ("space_on", "Space on"));
    l.add (range ("space_level", "Space level", -30.0f, 6.0f, -6.7f, "dB", 1, 0.0f));
    l.add (pct ("space_duck", "Space duck", 1.0f));
    l.add (range ("space_time", "Space time", 0.5f, 8.0f, 2.6f, "s", 2, 2.5f));
    l.add (range ("space_size", "Space size", 0.3f, 1.6f, 0.9f, "", 2, 0.0f));
    // The Space reverb's own low cut follows at 80 %, here 200 Hz; below 225 Hz its floor of 180
    // takes over.
    l.add (range ("space_hp", "Space low cut", 60.0f, 800.0f, 250.0f, "Hz", 0, 250.0f));
    l.add (range ("space_lp", "Space high cut", 2000.0f, 16000.0f, 5500.0f, "Hz", 0, 0.0f));
    l.add (range ("space_pre", "Space pre-delay", 0.0f, 150.0f, 20.0f, "ms", 0, 0.0f));
    l.add (pct ("space_mod", "Space movement", 0.6f));
    l.add (range ("space_width", "Space width", 0.0f, 150.0f, 100.0f, "%", 0, 0.0f));
    // Scales the effects alone: at 0 the dry voice still passes in full.
    l.add (pct ("mix", "Mix", 1.0f));
    l.add (range ("sortie", "Output", -12.0f, 12.0f, 0.0f, "dB", 1, 0.0f));
    return l;
}
