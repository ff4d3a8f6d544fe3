#include "plugin/Lv2PlayHead.h"

#include <lv2/atom/util.h>
#include <lv2/time/time.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace brimlet_plugin
{
Lv2PlayHead::Lv2PlayHead (const LV2_URID_Map& map, double rate)
    : sampleRate (rate)
{
    const auto urid = [&map] (const char* uri) { return map.map (map.handle, uri); };
    atomObject = urid (LV2_ATOM__Object);
    atomBlank = urid (LV2_ATOM__Blank);
    atomBool = urid (LV2_ATOM__Bool);
    atomInt = urid (LV2_ATOM__Int);
    atomLong = urid (LV2_ATOM__Long);
    atomFloat = urid (LV2_ATOM__Float);
    atomDouble = urid (LV2_ATOM__Double);
    timePosition = urid (LV2_TIME__Position);

    keys[frame] = urid (LV2_TIME__frame);
    keys[speed] = urid (LV2_TIME__speed);
    keys[bar] = urid (LV2_TIME__bar);
    keys[beat] = urid (LV2_TIME__beat);
    keys[beatUnit] = urid (LV2_TIME__beatUnit);
    keys[beatsPerBar] = urid (LV2_TIME__beatsPerBar);
    keys[beatsPerMinute] = urid (LV2_TIME__beatsPerMinute);
    // JUCE's query list ends at a zero key, so the keys after one the host
    // failed to map are never read either.
    while (usableKeys < fieldCount && keys[usableKeys] != 0)
        ++usableKeys;
}

Lv2PlayHead::Kind Lv2PlayHead::kindOf (const LV2_Atom& atom) const noexcept
{
    const auto is = [&atom] (LV2_URID type, size_t size) { return atom.type == type && atom.size == size; };
    if (is (atomBool, sizeof (int32_t)) || is (atomInt, sizeof (int32_t)))
        return Kind::int32;
    if (is (atomLong, sizeof (int64_t)))
        return Kind::int64;
    if (is (atomFloat, sizeof (float)))
        return Kind::float32;
    if (is (atomDouble, sizeof (double)))
        return Kind::float64;
    return Kind::none;
}

template <typename Target>
inline juce::Optional<Target> Lv2PlayHead::number (const LV2_Atom_Object& object, Field field) const noexcept
{
    const auto at = layout.fieldOffset[field];
    if (at < 0)
        return {};
    const auto* body = reinterpret_cast<const char*> (&object) + at + sizeof (LV2_Atom);
    const auto as = [body] (auto stored) {
        std::memcpy (&stored, body, sizeof stored);
        return juce::Optional<Target> (static_cast<Target> (stored));
    };
    switch (layout.fieldKind[field])
    {
        case Kind::int32: return as (int32_t {});
        case Kind::int64: return as (int64_t {});
        case Kind::float32: return as (float {});
        case Kind::float64: return as (double {});
        case Kind::none: break;
    }
    return {};
}

namespace
{
// A property's header as two words: its key and context, then its value's size and type.
std::pair<uint64_t, uint64_t> headerAt (const char* property) noexcept
{
    static_assert (sizeof (LV2_Atom_Property_Body) >= 2 * sizeof (uint64_t));
    uint64_t words[2];
    std::memcpy (words, property, sizeof words);
    return { words[0], words[1] };
}
} // namespace

bool Lv2PlayHead::matches (const LV2_Atom_Object& object) const noexcept
{
    if (! layout.known || object.atom.size != layout.size)
        return false;
    // The same keys, types and sizes at the same places, and the same
    // length in all: the same properties, so the fields are where they were.
    // (A context that changed counts as a new layout too, which only costs
    // a walk.)
    const auto* base = reinterpret_cast<const char*> (&object);
    for (int i = 0; i < layout.count; ++i)
    {
        const auto& known = layout.properties[i];
        const auto header = headerAt (base + known.offset);
        if (((header.first ^ known.keyAndContext) | (header.second ^ known.valueHeader)) != 0)
            return false;
    }
    return true;
}

void Lv2PlayHead::learn (const LV2_Atom_Object& object) noexcept
{
    const auto* base = reinterpret_cast<const char*> (&object);
    for (auto& at : layout.fieldOffset)
        at = -1;
    layout.known = true;
    layout.size = object.atom.size;
    layout.count = 0;

    LV2_ATOM_OBJECT_FOREACH (&object, property)
    {
        const auto at = (uint32_t) (reinterpret_cast<const char*> (property) - base);
        if (layout.count < Layout::kProperties)
        {
            const auto header = headerAt (reinterpret_cast<const char*> (property));
            layout.properties[layout.count++] = { at, header.first, header.second };
        }
        else
        {
            layout.known = false;   // walked again next time
        }

        // The first property of each key, as JUCE's query takes them.
        for (int f = 0; f < usableKeys; ++f)
        {
            if (property->key == keys[f] && layout.fieldOffset[f] < 0)
            {
                layout.fieldOffset[f] = (int32_t) (at + offsetof (LV2_Atom_Property_Body, value));
                layout.fieldKind[f] = kindOf (property->value);
                break;
            }
        }
    }
}

bool Lv2PlayHead::read (const LV2_Atom_Event& event) noexcept
{
    if (event.body.type != atomObject && event.body.type != atomBlank)
        return false;
    const auto& object = *reinterpret_cast<const LV2_Atom_Object*> (&event.body);
    if (object.body.otype != timePosition)
        return false;

    // An object laid out as the last gives the same fields, so the position
    // only takes the new values; another starts again from the defaults.
    if (! matches (object))
    {
        learn (object);
        position = {};
    }
    positioned = true;
    given = true;
    givenAt = event.time.frames > 0 ? (uint32_t) std::min<int64_t> (event.time.frames, UINT32_MAX) : 0;

    const auto numerator = number<float> (object, beatsPerBar);
    const auto denominator = number<int32_t> (object, beatUnit);
    if (numerator.hasValue() && denominator.hasValue())
        position.setTimeSignature (TimeSignature { (int) *numerator, (int) *denominator });
    if (const auto bpm = number<float> (object, beatsPerMinute))
        position.setBpm (*bpm);
    if (const auto ppq = number<double> (object, beat))
        position.setPpqPosition (*ppq);
    heldSpeed = number<float> (object, speed).orFallback (0.0f);
    position.setIsPlaying (heldSpeed != 0.0f);
    if (const auto barCount = number<int64_t> (object, bar))
        position.setBarCount (*barCount);
    if (const auto samples = number<int64_t> (object, frame))
    {
        position.setTimeInSamples (*samples);
        position.setTimeInSeconds ((double) *samples / sampleRate);
    }
    carrying = false;
    return true;
}

void Lv2PlayHead::moveOn (uint32_t samples) noexcept
{
    // A speed that is not a finite number moves nothing (a broken host's
    // position stays as it gave it), nor does a tempo that is not.
    if (samples == 0 || heldSpeed == 0.0f || ! std::isfinite (heldSpeed))
        return;
    // Taken from the given position on the first block that carries it, so
    // that a block with a position of its own pays for none of this.
    if (! carrying)
    {
        carrying = true;
        heldFrame = (double) position.getTimeInSamples().orFallback (0);
        heldBeat = position.getPpqPosition().orFallback (0.0);
        const double bpm = position.getBpm().orFallback (0.0);
        heldBeatsPerSample = std::isfinite (bpm) ? bpm / 60.0 / sampleRate : 0.0;
        heldBar = position.getBarCount().orFallback (0);
        heldBarFrom = heldBeat;
        const auto signature = position.getTimeSignature();
        heldBarBeats = signature.hasValue() && signature->numerator > 0 ? (double) signature->numerator : 0.0;
    }

    const double moved = (double) samples * (double) heldSpeed;
    if (position.getTimeInSamples().hasValue())
    {
        heldFrame += moved;
        position.setTimeInSamples ((int64_t) std::llround (heldFrame));
        position.setTimeInSeconds (heldFrame / sampleRate);
    }
    if (position.getPpqPosition().hasValue() && heldBeatsPerSample != 0.0)
    {
        heldBeat += moved * heldBeatsPerSample;
        position.setPpqPosition (heldBeat);
        // The bar moves on with the whole bars the beat passes.
        if (position.getBarCount().hasValue() && heldBarBeats > 0.0)
            position.setBarCount (heldBar + (int64_t) (std::floor (heldBeat / heldBarBeats) - std::floor (heldBarFrom / heldBarBeats)));
    }
}
} // namespace brimlet_plugin
