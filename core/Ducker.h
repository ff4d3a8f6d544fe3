#pragma once

// Placeholder until the audio engine is written.
struct Ducker
{
    float depthDb = 12.0f;
    float thresholdDb = -30.0f;
    float gain = 1.0f;
};
