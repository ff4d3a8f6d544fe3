#include "tools/hosting/OfflineRenderer.h"

namespace brimlet_tools
{
OfflineRenderer::OfflineRenderer (juce::AudioProcessor& processor, double sampleRate, int blockSize)
    : proc (processor), rate (sampleRate), block (blockSize)
{
    playHead.sampleRate = sampleRate;
}

bool OfflineRenderer::prepare()
{
    // Stopped first, as a host stops a plug-in before it changes its buses
    // or block size: JUCE's VST3 hosting passes both to a plug-in still
    // running, and JUCE's VST3 side then keeps its scratch channels at the
    // old size and writes a larger block past them.
    proc.releaseResources();

    // Main buses stereo. JUCE's LV2 host leaves the ports of a disabled bus
    // unconnected, which LV2 plug-ins do not expect, so extra input buses are
    // enabled (and fed silence) when the plug-in allows it.
    auto layout = proc.getBusesLayout();
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();

    auto withSides = layout;
    for (int i = 1; i < withSides.inputBuses.size(); ++i)
        withSides.inputBuses.getReference (i) = juce::AudioChannelSet::stereo();

    if (! proc.setBusesLayout (withSides) && ! proc.setBusesLayout (layout))
        return false;

    proc.setRateAndBufferSizeDetails (rate, block);
    proc.setPlayHead (&playHead);
    proc.prepareToPlay (rate, block);
    return true;
}

juce::AudioBuffer<float> OfflineRenderer::render (const juce::AudioBuffer<float>& input, int tailSamples)
{
    const int total = input.getNumSamples() + tailSamples;
    const int channels = juce::jmax (2, proc.getTotalNumInputChannels(), proc.getTotalNumOutputChannels());
    juce::AudioBuffer<float> out (2, total);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += block)
    {
        const int n = juce::jmin (block, total - start);
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();

        const int fromInput = juce::jlimit (0, n, input.getNumSamples() - start);
        for (int ch = 0; ch < 2 && fromInput > 0; ++ch)
            buffer.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), start, fromInput);

        proc.processBlock (buffer, midi);
        midi.clear();

        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, buffer, ch, 0, n);
        playHead.advance (n);
    }
    return out;
}
} // namespace brimlet_tools
