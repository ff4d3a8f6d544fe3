// What the processor answers the host, its buses and its identity.

#include "core/Processor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Pins down what a freshly built processor reports to a host: fixed answers, default field values,
// declared buses, accepted bus layouts and which parameters are recorded. Each test gets its own
// processor and temporary home and mostly just queries it. A failure here therefore means that
// something hosts or saved projects can observe has changed.
class ProcessorContract : public ::testing::Test
{
protected:
    testing_support::TempHome home;
    BrimletProcessor proc;
};
} // namespace

TEST_F (ProcessorContract, FixedAnswers)
{
    EXPECT_EQ (proc.getName(), "Brimlet");
    EXPECT_DOUBLE_EQ (proc.getTailLengthSeconds(), 10.0);
    EXPECT_FALSE (proc.acceptsMidi());
    EXPECT_FALSE (proc.producesMidi());
    EXPECT_TRUE (proc.hasEditor());
    EXPECT_EQ (proc.getNumPrograms(), 1);
    EXPECT_EQ (proc.getCurrentProgram(), 0);
    for (int index : { 0, 5, -1 })
        EXPECT_EQ (proc.getProgramName (index), "Tarven");

    // With a single program reported, a request for another must leave the current one at 0.
    proc.setCurrentProgram (3);
    EXPECT_EQ (proc.getCurrentProgram(), 0);

    auto* bypass = proc.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // Compares pointers: the host must get the very parameter held in the tree, not a second one
    // of the same name.
    EXPECT_EQ (bypass, proc.params->getParameter ("bypass"));

    EXPECT_STREQ (proc.diagName, "Brimlet");
    // The last character of the buffer must be zero, so the name stays terminated whatever its
    // length.
    EXPECT_EQ (proc.diagName[pelto::ProcessorBase::kDiagNameSize - 1], 0);
    EXPECT_EQ (proc.ghostWord(), "SPACE");
    EXPECT_EQ (proc.linkSlot, -1);
    EXPECT_DOUBLE_EQ (proc.sampleRate, 44100.0);
    EXPECT_DOUBLE_EQ (proc.tempo.load(), 120.0);
    EXPECT_DOUBLE_EQ (proc.barBeats, 4.0);
    EXPECT_EQ (proc.chunk, 4096);
}

TEST_F (ProcessorContract, DeclaredBuses)
{
    ASSERT_EQ (proc.getBusCount (true), 2);
    ASSERT_EQ (proc.getBusCount (false), 1);
    EXPECT_EQ (proc.getBus (true, 0)->getName(), "Entree");
    EXPECT_EQ (proc.getBus (false, 0)->getName(), "Sortie");
    EXPECT_EQ (proc.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_TRUE (proc.getBus (true, 0)->isEnabled());
    EXPECT_FALSE (proc.getBus (true, 1)->isEnabled());
    EXPECT_EQ (proc.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (ProcessorContract, BusLayoutRule)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        // The rows below fill these in order: main input, output, sidechain.
        Set in, out, side;
        bool accepted;
    };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), Set::disabled(), true },
        { Set::mono(), Set::stereo(), Set::disabled(), true },
        { Set::stereo(), Set::mono(), Set::disabled(), false },
        { Set::disabled(), Set::stereo(), Set::disabled(), false },
        { Set::stereo(), Set::stereo(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), Set::create5point1(), false },
        { Set::create5point1(), Set::stereo(), Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        // The order of adding sets the bus index, so the sidechain must come second to be input
        // bus 1.
        layout.inputBuses.add (c.side);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (proc.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " / " << c.out.getDescription() << " / " << c.side.getDescription();
    }
}

TEST_F (ProcessorContract, RecordsAllButFourParameters)
{
    juce::StringArray recorded, skipped;
    for (auto* p : proc.getParameters())
    {
        // The base class has no parameter ID, so each parameter must be a RangedAudioParameter for
        // this cast to work.
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        (BrimletProcessor::recordsParam (id) ? recorded : skipped).add (id);
    }
    // 37 recorded and 4 skipped make 41 parameters, the number of PARAM children the state chunk
    // test expects.
    EXPECT_EQ (recorded.size(), 37);
    EXPECT_EQ (skipped, juce::StringArray ({ "voix_hz", "bypass", "duck", "duck_depth" }));
}
