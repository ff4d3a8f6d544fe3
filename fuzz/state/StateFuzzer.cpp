// libFuzzer target: the host state restore fed any bytes, as a host or a
// damaged project may hand them over. Besides the sanitizers' own checks,
// whatever a restore leaves must be a sound setting: parameters in 0..1,
// lanes of finite, sorted points with values in 0..1, a preset index that
// names a factory preset or none, and a state that saves, restores and saves
// again to the same bytes.

#include "core/Processor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace
{
BrimletProcessor& processor()
{
    static BrimletProcessor instance;
    return instance;
}

void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}

void checkPoints (const std::vector<AutoRec::Pt>& pts)
{
    for (size_t i = 0; i < pts.size(); ++i)
    {
        check (std::isfinite (pts[i].pos) && pts[i].value >= 0.0f && pts[i].value <= 1.0f);
        check (std::isfinite (pts[i].shape));
        check (i == 0 || pts[i - 1].pos <= pts[i].pos);
    }
}

juce::MemoryBlock saved (BrimletProcessor& proc)
{
    juce::MemoryBlock chunk;
    proc.getStateInformation (chunk);
    return chunk;
}
} // namespace

// libFuzzer's entry points.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // No per-user file of this machine takes part: the voice profile reads as absent.
    ::setenv ("XDG_CONFIG_HOME", "/nonexistent/brimlet-fuzz", 1);
    processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& proc = processor();
    proc.setStateInformation (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()));

    for (auto* param : proc.getParameters())
        check (param->getValue() >= 0.0f && param->getValue() <= 1.0f);

    // -1 for none; 0, the constructor's, also before any restore took a block.
    check (proc.presetIndex >= -1 && proc.presetIndex <= std::max (0, (int) proc.presets().size() - 1));

    auto& rec = *proc.autoRec;
    {
        const juce::SpinLock::ScopedLockType sl (rec.lock);
        bool anyPoints = false;
        for (size_t i = 0; i < rec.lanes.size(); ++i)
        {
            const auto& lane = rec.lanes[i];
            checkPoints (lane.pts);
            checkPoints (lane.flPts);
            check (lane.fl == rec.flActive[i].load() && (! lane.fl || ! lane.flPts.empty()));
            check (lane.tracked || (lane.pts.empty() && lane.flPts.empty()));
            anyPoints = anyPoints || ! lane.pts.empty();
        }
        check (rec.hasData.load() == anyPoints);
    }

    const auto first = saved (proc);
    proc.setStateInformation (first.getData(), (int) first.getSize());
    check (saved (proc) == first);
    return 0;
}
