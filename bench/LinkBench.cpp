// The link bus on the audio thread: publishing a block's envelope and reading
// a key source sample by sample, on a bus object of the benchmark's own.

#include "Bench.h"

#include "core/DiagLog.h"
#include "core/LinkBus.h"

#include <unistd.h>

namespace
{
const bench::Register linkCases ("link", [] {
    pelto::link::Bus bus (pelto::link::Bus::userObjectName() + "_bench_" + std::to_string ((long) ::getpid()),
                          pelto::Clock::system(), true);
    const int64_t owner = 11;
    const int slot = bus.claim (owner);
    std::vector<float> block (512, 0.25f);
    int64_t position = 0;

    auto publish = bench::measure ("publish a 512-sample block", 31, 512, [&] {
        for (int b = 0; b < 64; ++b, position += 512)
            bus.publish (slot, owner, block.data(), 512, position);
    });
    publish.nsPerUnit /= 64;
    publish.cyclesPerUnit /= 64;

    volatile float sink = 0.0f; // keeps the reads from being optimised away
    // As the audio block reads its key source: the clock once, then every sample.
    const auto keyRead = bench::measure ("key read, one bar behind", 31, 512, [&] {
        float largest = 0.0f;
        const auto now = bus.nowMs();
        for (int i = 0; i < 512; ++i)
            largest = std::max (largest, bus.read (slot, position + 512 + i, 88200, now));
        sink = largest;
    });
    return std::vector<bench::Result> { publish, keyRead };
});

const bench::Register logCases ("diag", [] {
    tarven::diag::EventQueue queue;
    tarven::diag::Ev e {};
    auto push = bench::measure ("queue push and take", 31, 1000, [&] {
        for (int i = 0; i < 1000; ++i)
            queue.push (e);
        queue.takeAll ([] (const tarven::diag::Ev&) {});
    });
    push.unit = "event";
    return std::vector<bench::Result> { push };
});
} // namespace
