// What preparing for playback sizes and sets, at the rates hosts use.

#include "support/EngineRig.h"

#include <gtest/gtest.h>

using testing_support::EngineRig;

namespace
{
// Builds a processor at each rate and block size in a table and compares its buffer sizes, ramp
// lengths and starting gains with that row. No audio is run, so the values are those construction
// leaves.
struct Prepared
{
    double rate;
    int block;
    // The larger of the block and 4096: 8000 stays 8000, 64 becomes 4096.
    int chunk;
    // 30 ms and 50 ms in samples, fractions dropped: at 22050 Hz, 661.5 gives 661 and 1102.5 gives
    // 1102.
    int32_t bypassSteps, rampSteps;
    int echoLine;
    // Keeps the divided rate near 11 kHz: 96000 / 9 is about 10667.
    int decimation;
    // 5 ms, rounded down: 220.5 gives 220.
    int32_t levellerHold;
};

void PrintTo (const Prepared& c, std::ostream* os)
{
    *os << c.rate << " Hz, blocks of " << c.block;
}

class Preparation : public ::testing::TestWithParam<Prepared>
{
};

const Prepared kPrepared[] = {
    { 44100.0, 512, 4096, 1323, 2205, 131072, 4, 220 },
    { 48000.0, 8000, 8000, 1440, 2400, 131072, 4, 240 },
    { 96000.0, 64, 4096, 2880, 4800, 262144, 9, 480 },
    { 22050.0, 1, 4096, 661, 1102, 65536, 2, 110 },
    { 192000.0, 4096, 4096, 5760, 9600, 524288, 17, 960 },
};
} // namespace

TEST_P (Preparation, SizesAndTimesFollowTheRate)
{
    const auto& c = GetParam();
    EngineRig rig (c.rate, c.block);
    auto& p = rig.proc;

    EXPECT_EQ (p.chunk, c.chunk);
    EXPECT_EQ (p.work.getNumChannels(), 5);
    EXPECT_EQ (p.work.getNumSamples(), c.chunk);
    EXPECT_EQ (p.dry.getNumSamples(), c.chunk);
    // Even blocks of one sample must reserve 8192.
    EXPECT_GE (p.mono.capacity(), (size_t) std::max (c.block, 8192));
    EXPECT_EQ (p.bypassGain.steps, c.bypassSteps);
    for (const auto* ramp : { &p.revMixGain, &p.layerGain[3], &p.echo.level, &p.spaceGain, &p.mixGain, &p.outGain })
        EXPECT_EQ (ramp->steps, c.rampSteps);
    EXPECT_EQ (p.echo.left.length(), c.echoLine);
    EXPECT_EQ (p.echo.right.length(), c.echoLine);
    EXPECT_EQ (p.voice.decimation, c.decimation);
    EXPECT_EQ (p.leveller.holdSamples, c.levellerHold);
    // No row reaches the half-second cap; the longest block, 8000 at 48000 Hz, lasts a sixth of a
    // second.
    EXPECT_DOUBLE_EQ (p.autoRec->blockSec.load(), std::min (0.5, c.block / c.rate));
    EXPECT_EQ (p.getLatencySamples(), 0);

    // The levels the block changes gradually start where the parameters stand.
    EXPECT_FALSE (p.revMixGain.ramping() || p.mixGain.ramping() || p.outGain.ramping());
    EXPECT_FLOAT_EQ (p.revMixGain.current, 0.31f);
    EXPECT_FLOAT_EQ (p.mixGain.current, 1.0f);
    EXPECT_NEAR (p.outGain.current, 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (Rates, Preparation, ::testing::ValuesIn (kPrepared));
