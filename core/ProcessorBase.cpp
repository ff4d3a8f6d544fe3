#include "core/ProcessorBase.h"

#include "core/DiagLog.h"
#include "core/Link.h"
#include "core/Utf8.h"

#include <cstring>

namespace pelto
{
ProcessorBase::ProcessorBase (const BusesProperties& buses, const char* name)
    : juce::AudioProcessor (buses), instanceId (drawInstanceId()), diagLog (tarven::diag::Log::get()), productName (name)
{
    setDiagName (name);

    for (auto& s : scopeIn)
        s.store (0.0f);
    for (auto& s : scopeOut)
        s.store (0.0f);
}

ProcessorBase::~ProcessorBase()
{
    // Only while we still hold it: a slot taken over is the new owner's.
    if (const int slot = linkSlot.load(); slot >= 0)
        link::bus().release (slot, instanceId);
}

int64_t ProcessorBase::drawInstanceId()
{
    // JUCE's system generator is one object for the whole process; instances
    // built on several host threads at once would race on it.
    thread_local juce::Random random = [] {
        juce::Random r;
        r.setSeedRandomly();
        return r;
    }();

    const auto high = (uint64_t) (uint32_t) random.nextInt();
    const auto low = (uint64_t) (uint32_t) random.nextInt();
    auto id = (high << 32) | low;
    id &= ~(uint64_t (1) << 63);
    id |= 1u;
    return (int64_t) id;
}

void ProcessorBase::setDiagName (const char* name) noexcept
{
    const auto length = utf8::prefixLength (name, std::strlen (name), sizeof (diagName) - 1, sizeof (diagName));
    std::memcpy (diagName, name, length);
    std::memset (diagName + length, 0, sizeof (diagName) - length);
}

juce::AudioProcessorParameter* ProcessorBase::getBypassParameter() const
{
    // JUCE's LV2 side writes the host's "enabled" port into the bypass
    // parameter on every block, overwriting a bypass set in the window and
    // telling the host each time. The LV2 entry point forwards that port
    // itself, once per change, so JUCE's side is not shown the parameter.
    if (wrapperType == wrapperType_LV2)
        return nullptr;
    return params != nullptr ? params->getParameter ("bypass") : nullptr;
}

bool ProcessorBase::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto monoSet = juce::AudioChannelSet::mono();

    if (layouts.getMainOutputChannelSet() != stereo)
        return false;

    const auto mainIn = layouts.getMainInputChannelSet();
    if (mainIn != stereo && mainIn != monoSet)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto side = layouts.getChannelSet (true, 1);
        if (side.size() > 0 && side != stereo && side != monoSet)
            return false;
    }
    return true;
}
} // namespace pelto
