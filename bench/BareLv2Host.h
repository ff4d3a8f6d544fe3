#pragma once

#include "support/UridTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <string>
#include <vector>

namespace bench
{
/** An LV2 plug-in run with as little of a host around it as there can be,
    so that its time is the plug-in's own: its main audio ports connected
    straight to the input and to one output block, its other audio inputs to
    silence, its controls at their defaults, and a playing transport at
    120 bpm in 4/4 written once and moved on in place each block. Work a
    plug-in schedules is done at once, in the calling thread.

    JUCE's LV2 hosting does much more per block (it forges its time object
    afresh and scans every parameter's flags), and a timing through it
    counts that as the plug-in's: at block 64, about as much as a whole
    silent chain of ours. */
class BareLv2Host
{
public:
    BareLv2Host (const char* bundle, double sampleRate, int maxBlock);
    ~BareLv2Host();

    BareLv2Host (const BareLv2Host&) = delete;
    BareLv2Host& operator= (const BareLv2Host&) = delete;

    bool loaded() const noexcept { return instance != nullptr; }

    /** Streams the first two channels of `input` through the plug-in in
        blocks of `block` (at most the `maxBlock` it was made for); the
        output is left in one block's buffers. */
    void render (const juce::AudioBuffer<float>& input, int block);

private:
    /** The transport's event, as hosts write it, with its changing values found. */
    struct Transport
    {
        std::vector<uint64_t> storage;   // an atom sequence holding one time:Position
        int64_t* frame = nullptr;
        double* beat = nullptr;
        int64_t* bar = nullptr;
        float* barBeat = nullptr;
    };

    LV2_URID map (const char* uri) { return uris.map (uri); }
    LV2_Worker_Status doWork (uint32_t size, const void* data);
    void connectPorts();
    void buildTransport();
    void moveTransportTo (int64_t frame) noexcept;

    const double rate;
    const int maxBlock;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    testing_support::UridTable uris;
    LV2_URID_Map mapFeatureData {};
    LV2_URID_Unmap unmapFeatureData {};
    int32_t maxBlockOption = 0, minBlockOption = 1;
    LV2_Options_Option options[3] {};
    LV2_Worker_Schedule schedule {};
    const LV2_Worker_Interface* worker = nullptr;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {}, scheduleFeature {};

    uint32_t mainIn[2] { UINT32_MAX, UINT32_MAX };
    int64_t position = 0;                       // the transport's frame at the next block
    std::vector<std::vector<float>> outputs;    // the main pair's block
    std::vector<float> silent, scratch;         // other audio inputs, other audio outputs
    std::vector<float> controls;                // one value per port: its default, or where an output goes
    Transport transport;
    std::vector<LV2_Atom_Sequence*> atomOutputs;
    std::vector<std::vector<uint64_t>> atomStorage;
    static constexpr uint32_t kAtomBytes = 8192;
};
} // namespace bench
