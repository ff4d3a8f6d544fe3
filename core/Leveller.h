#pragma once

// Placeholder until the audio engine is written.
struct Leveller
{
};
