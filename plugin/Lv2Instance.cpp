#include "plugin/Lv2Instance.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <cstring>

namespace brimlet_plugin
{
namespace
{
// Zero-initialised and never written, so its pages are the system's shared
// zero page: every instance's unconnected inputs read from it.
float silence[Lv2Instance::kSilenceSamples];

/** A patch:Set of one float property, laid out as the atom forge writes it. */
struct PatchSetEvent
{
    LV2_Atom_Event event;
    LV2_Atom_Object_Body object;
    LV2_Atom_Property_Body propertyKey;
    LV2_URID property;
    uint32_t propertyPad;
    LV2_Atom_Property_Body valueKey;
    float value;
    uint32_t valuePad;
};

// Room for JUCE's own output when the host gives no output sequence.
constexpr size_t kSpareOutBytes = 16384;
} // namespace

Lv2Instance::Lv2Instance (const LV2_Descriptor& juceDescriptor, LV2_Handle juceInstance,
                          juce::AudioProcessor& proc, const LV2_URID_Map& map, double sampleRate)
    : juce (juceDescriptor),
      inner (juceInstance),
      processor (proc),
      numAudioInputs ((uint32_t) proc.getTotalNumInputChannels()),
      numAudioOutputs ((uint32_t) proc.getTotalNumOutputChannels()),
      inputs (numAudioInputs, nullptr),
      outputs (numAudioOutputs, nullptr),
      spareOut (kSpareOutBytes / sizeof (uint64_t), 0),
      playHead (map, sampleRate)
{
    const auto urid = [&map] (const char* uri) { return map.map (map.handle, uri); };
    atomObject = urid (LV2_ATOM__Object);
    atomBlank = urid (LV2_ATOM__Blank);
    atomFloat = urid (LV2_ATOM__Float);
    atomUrid = urid (LV2_ATOM__URID);
    atomSequence = urid (LV2_ATOM__Sequence);
    patchGet = urid (LV2_PATCH__Get);
    patchSet = urid (LV2_PATCH__Set);
    patchProperty = urid (LV2_PATCH__property);
    patchValue = urid (LV2_PATCH__value);

    // The properties JUCE's side declares: the plug-in's URI, ':' and the parameter's ID.
    for (auto* param : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        if (ranged == nullptr)
            continue;
        const auto uri = juce::String (JucePlugin_LV2URI) + ":" + ranged->getParameterID();
        announced.push_back ({ ranged, urid (uri.toRawUTF8()) });
        if (ranged->getParameterID() == "bypass")
            bypass = ranged;
    }

    for (uint32_t port = 0; port < numAudioInputs; ++port)
        juce.connect_port (inner, port, silence);
    juce.connect_port (inner, seqOutputPort(), spareOut.data());

    noEvents.atom.type = atomSequence;
    noEvents.atom.size = sizeof (LV2_Atom_Sequence_Body);
    juceIn = &noEvents;
    juce.connect_port (inner, seqInputPort(), &noEvents);

    // JUCE's side gave the processor its own play head when it made it.
    processor.setPlayHead (&playHead);

    // It also prepared the processor for the host's longest block.
    plainCapacity = std::max (0, processor.getBlockSize());
    const auto channels = std::max (numAudioInputs, numAudioOutputs);
    plainStorage.assign ((size_t) channels * (size_t) plainCapacity, 0.0f);
    for (uint32_t ch = 0; ch < channels; ++ch)
        plainChannels.push_back (plainStorage.data() + (size_t) ch * (size_t) plainCapacity);
    processor.addListener (this);
}

Lv2Instance::~Lv2Instance()
{
    processor.removeListener (this);
    juce.cleanup (inner);
}

void Lv2Instance::connect (uint32_t port, void* data) noexcept
{
    if (port < kRememberedPorts)
    {
        if (connected[port] == data && data != nullptr)
            return;
        connected[port] = data;
    }
    if (isAudioInput (port))
    {
        inputs[port] = static_cast<const float*> (data);
        juce.connect_port (inner, port, data != nullptr ? data : silence);
        return;
    }
    if (port < numAudioInputs + numAudioOutputs)
        outputs[port - numAudioInputs] = static_cast<float*> (data);
    else if (port == seqInputPort())
    {
        // Handed on to JUCE's side block by block, by readHostEvents().
        hostIn = static_cast<const LV2_Atom_Sequence*> (data);
        return;
    }
    else if (port == seqOutputPort())
    {
        hostOut = static_cast<LV2_Atom_Sequence*> (data);
        juce.connect_port (inner, port, data != nullptr ? data : spareOut.data());
        return;
    }
    else if (port == latencyPort())
        hostLatency = static_cast<float*> (data);
    else if (port == freeWheelingPort())
        hostFreeWheeling = static_cast<const float*> (data);
    else if (port == enabledPort())
    {
        // Kept from JUCE's side, which would write it into the bypass
        // parameter on every block; followEnabledPort() does it per change.
        hostEnabled = static_cast<const float*> (data);
        return;
    }
    juce.connect_port (inner, port, data);
}

void Lv2Instance::activate() noexcept
{
    if (juce.activate != nullptr)
        juce.activate (inner);
}

void Lv2Instance::deactivate() noexcept
{
    if (juce.deactivate != nullptr)
        juce.deactivate (inner);
}

void Lv2Instance::run (uint32_t numSamples) noexcept
{
    auto* out = hostOut != nullptr ? hostOut : reinterpret_cast<LV2_Atom_Sequence*> (spareOut.data());
    if (hostOut == nullptr)
        out->atom.size = (uint32_t) kSpareOutBytes;
    // What the host offers, less the header: the room for the sequence's body.
    const uint32_t capacity = out->atom.size > sizeof (LV2_Atom) ? out->atom.size - (uint32_t) sizeof (LV2_Atom) : 0;

    if (numSamples > kSilenceSamples)
    {
        for (const auto* input : inputs)
        {
            if (input == nullptr)
            {
                clearOutputs (numSamples);
                writeEmptySequence (*out);
                return;
            }
        }
    }

    readHostEvents (numSamples);
    followEnabledPort();
    // A change heard from here on goes to JUCE's side with the next block.
    // The flag is only read in the usual block, with nothing heard: taking
    // it would be a locked exchange every block.
    const bool juceNews = juceHasNews.load (std::memory_order_relaxed) && juceHasNews.exchange (false, std::memory_order_acq_rel);
    if (eventsForJuce || juceNews || ! runPlain (numSamples, *out))
        juce.run (inner, numSamples);
    appendValues (capacity);
}

bool Lv2Instance::runPlain (uint32_t numSamples, LV2_Atom_Sequence& out) noexcept
{
    if (numSamples > (uint32_t) plainCapacity)
        return false;   // JUCE's side copes with a host that broke its promise as it does

    // What JUCE's side does in such a block, in its order.
    const int n = (int) numSamples;
    const auto bytes = (size_t) numSamples * sizeof (float);
    noMidi.clear();
    processor.setNonRealtime (hostFreeWheeling != nullptr && *hostFreeWheeling > 0.5f);
    for (uint32_t ch = 0; ch < numAudioInputs; ++ch)
        std::memcpy (plainChannels[ch], inputs[ch] != nullptr ? inputs[ch] : silence, bytes);
    // Pointed at its channels again only when the block's length changes (or
    // the processor gave it other memory).
    if (plainAudio.getNumSamples() != n || plainAudio.getNumChannels() != (int) plainChannels.size()
        || plainAudio.getArrayOfReadPointers()[0] != plainChannels[0])
        plainAudio.setDataToReferTo (plainChannels.data(), (int) plainChannels.size(), n);
    else
        plainAudio.setNotClear();

    bool processed = false;
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        if (! processor.isSuspended())
        {
            processor.processBlock (plainAudio, noMidi);
            processed = true;
        }
    }
    if (processed)
    {
        for (uint32_t ch = 0; ch < numAudioOutputs; ++ch)
            if (outputs[ch] != nullptr)
                std::memcpy (outputs[ch], plainChannels[ch], bytes);
    }
    else
    {
        clearOutputs (numSamples);
    }

    writeEmptySequence (out);
    if (hostLatency != nullptr)
        *hostLatency = (float) processor.getLatencySamples();
    return true;
}

void Lv2Instance::writeEmptySequence (LV2_Atom_Sequence& out) const noexcept
{
    // As JUCE's side writes it with nothing to report, where it fits.
    if (out.atom.size < sizeof (LV2_Atom_Sequence))
        return;
    out.atom.type = atomSequence;
    out.atom.size = sizeof (LV2_Atom_Sequence_Body);
    out.body.unit = 0;
    out.body.pad = 0;
}

void Lv2Instance::followEnabledPort() noexcept
{
    if (hostEnabled == nullptr)
        return;
    const bool enabled = *hostEnabled > 0.5f;
    if (enabled == enabledSeen)
        return;
    enabledSeen = enabled;
    if (bypass != nullptr)
        bypass->setValueNotifyingHost (enabled ? 0.0f : 1.0f);
}

void Lv2Instance::readHostEvents (uint32_t numSamples) noexcept
{
    playHead.beginBlock();
    eventsForJuce = false;
    if (hostIn != nullptr && hostIn->atom.type == atomSequence)
    {
        LV2_ATOM_SEQUENCE_FOREACH (hostIn, event)
        {
            if (playHead.read (*event))
                continue;
            if (isPatchGet (*event))
                nextAnnounced.store (0);
            else
                eventsForJuce = true;
        }
    }
    playHead.endEvents (numSamples);

    // Parameter values, MIDI or whatever else the host sends reach JUCE's
    // side as they came, the transport with them (its own reading of it goes
    // unused); a block of transport and requests only shows it no events.
    const auto* shown = eventsForJuce ? hostIn : &noEvents;
    if (shown != juceIn)
    {
        juceIn = shown;
        juce.connect_port (inner, seqInputPort(), const_cast<LV2_Atom_Sequence*> (shown));
    }
}

bool Lv2Instance::isPatchGet (const LV2_Atom_Event& event) const noexcept
{
    if (event.body.type != atomObject && event.body.type != atomBlank)
        return false;
    return reinterpret_cast<const LV2_Atom_Object*> (&event.body)->body.otype == patchGet;
}

void Lv2Instance::appendValues (uint32_t capacity) noexcept
{
    const int size = (int) announced.size();
    int first = nextAnnounced.load();
    if (first >= size)
        return;   // the usual block: nothing pending
    int next = first;
    while (next < size && appendValue (announced[(size_t) next], capacity))
        ++next;
    // A restore or a request arriving meanwhile starts the round again.
    nextAnnounced.compare_exchange_strong (first, next);
}

bool Lv2Instance::appendValue (const AnnouncedParameter& entry, uint32_t capacity) noexcept
{
    auto* out = hostOut != nullptr ? hostOut : reinterpret_cast<LV2_Atom_Sequence*> (spareOut.data());
    if (out->atom.type != atomSequence || out->atom.size > capacity
        || capacity - out->atom.size < sizeof (PatchSetEvent))
        return false;

    PatchSetEvent message {};
    message.event.time.frames = 0;
    message.event.body.size = (uint32_t) (sizeof (PatchSetEvent) - sizeof (LV2_Atom_Event));
    message.event.body.type = atomObject;
    message.object.otype = patchSet;
    message.propertyKey.key = patchProperty;
    message.propertyKey.value = { sizeof (LV2_URID), atomUrid };
    message.property = entry.property;
    message.valueKey.key = patchValue;
    message.valueKey.value = { sizeof (float), atomFloat };
    message.value = entry.parameter->convertFrom0to1 (entry.parameter->getValue());
    return lv2_atom_sequence_append_event (out, capacity, &message.event) != nullptr;
}

void Lv2Instance::clearOutputs (uint32_t numSamples) noexcept
{
    for (auto* output : outputs)
        if (output != nullptr)
            std::fill (output, output + numSamples, 0.0f);
}
} // namespace brimlet_plugin
