/*
 * Supplies the one shared Clock behind Clock::system(), built on the first call and handed out as
 * a const reference; wall time is cut to whole milliseconds, so 1.999999 s reads 1999.
 */
#include "core/Clock.h"

#include <juce_core/juce_core.h>

#include <sys/time.h>

namespace pelto
{
namespace
{
class SystemClock final : public Clock
{
public:
    int64_t wallMs() const noexcept override
    {
        timeval tv {};
        ::gettimeofday (&tv, nullptr);
        return (int64_t) tv.tv_sec * 1000 + (int64_t) tv.tv_usec / 1000;
    }

    double hiResMs() const noexcept override
    {
        return juce::Time::getMillisecondCounterHiRes();
    }
};
} // namespace

const Clock& Clock::system() noexcept
{
    static const SystemClock clock;
    return clock;
}
} // namespace pelto
