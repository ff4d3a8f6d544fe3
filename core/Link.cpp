#include "core/Link.h"

namespace pelto::link
{
namespace
{
std::string& testSuffix()
{
    static std::string suffix;
    return suffix;
}

// Made once, out of the way of the audio thread's every-block call, which
// then only checks that it was made.
[[gnu::noinline]] Bus& makeBus()
{
    static Bus m (Bus::userObjectName() + testSuffix(), Clock::system(), ! testSuffix().empty());
    return m;
}
} // namespace

Bus& bus()
{
    static Bus& m = makeBus();
    return m;
}

void useTestObject (const std::string& suffix)
{
    testSuffix() = suffix;
}

void setName (int slot, const juce::String& name, int kind) noexcept
{
    bus().setName (slot, name, kind);
}

float read (int slot, long long position, long long lag) noexcept
{
    return bus().read (slot, position, lag);
}

int findByName (const juce::String& name, int except) noexcept
{
    return bus().findByName (name, except);
}
} // namespace pelto::link
