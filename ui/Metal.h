#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace pelto::ui
{
/** The process-wide brushed-metal texture; empty until a metal fill needs it. */
std::unique_ptr<juce::Image>& brushedTileSlot();

/** The shared 1024 x 128 brushed-metal tile, generated on first use. */
const juce::Image& brushedTile();

/** Frees the tile; the next metal fill makes it again. */
void releaseBrushedTile();

/** A rounded rectangle in a vertical top-to-bottom gradient, brushed with the
    tile at the theme's share of shine, with a diagonal sheen in theme 4. */
void fillMetal (juce::Graphics& g, juce::Rectangle<float> r, float radius,
                juce::Colour top, juce::Colour bottom, float shine);

/** The dark screen behind themes 1, 3 and 4; nothing in themes 0 and 2. */
void paintThemeBackdrop (juce::Graphics& g, juce::Rectangle<float> r);
} // namespace pelto::ui
