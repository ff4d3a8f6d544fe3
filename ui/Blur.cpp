/*
 * Blurs by averaging along rows and then columns, which gives the same kind of result as a square
 * window at far less work, and repeats this to soften the box shape. All work happens on a private
 * copy, so the caller's image keeps its pixels.
 */
#include "ui/Blur.h"

#include <cstring>
#include <vector>

namespace pelto::ui
{
namespace
{
/** A software ARGB copy that shares no pixels with the source. */
juce::Image softwareArgbCopy (const juce::Image& image)
{
    if (image.isNull())
        return {};

    // Assigning a JUCE image shares its pixels, so an image already in ARGB still has to be
    // copied.
    const auto argb = image.getFormat() == juce::Image::ARGB ? image : image.convertedToFormat (juce::Image::ARGB);
    juce::Image copy (juce::Image::ARGB, argb.getWidth(), argb.getHeight(), false, juce::SoftwareImageType());

    const juce::Image::BitmapData from (argb, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (copy, juce::Image::BitmapData::writeOnly);
    // Copied row by row, because the two images may pad their rows differently.
    for (int y = 0; y < argb.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) argb.getWidth() * (size_t) from.pixelStride);

    return copy;
}

/** One box blur of n samples spaced step bytes apart, each of the four bytes of
    a pixel on its own; the running sum makes the cost independent of the radius. */
void blurLine (juce::uint8* first, int n, int step, int radius, std::vector<int>& scratch)
{
    const int window = 2 * radius + 1;
    const int last = n - 1;

    for (int c = 0; c < 4; ++c)
    {
        juce::uint8* samples = first + c;
        // The results overwrite the line, yet the running sum must later subtract the original
        // values.
        for (int i = 0; i < n; ++i)
            scratch[(size_t) i] = samples[i * step];

        // The window around sample 0, with the first sample standing in for those left of it. For
        // 10, 20, 60 and radius 1 the sum is 10 + 10 + 20 = 40, giving 13; then 60 enters and 10
        // leaves, giving 90 / 3 = 30.
        int sum = (radius + 1) * scratch[0];
        for (int k = 1; k <= radius; ++k)
            sum += scratch[(size_t) juce::jmin (k, last)];

        for (int i = 0; i < n; ++i)
        {
            samples[i * step] = (juce::uint8) (sum / window);
            sum += scratch[(size_t) juce::jmin (i + radius + 1, last)] - scratch[(size_t) juce::jmax (i - radius, 0)];
        }
    }
}
} // namespace

juce::Image fastBlur (const juce::Image& image, int radius, int passes)
{
    auto result = softwareArgbCopy (image);
    if (result.isNull() || result.getWidth() < 2 || result.getHeight() < 2)
        return result;

    radius = juce::jmax (0, radius); // a negative one would read outside the line
    const int w = result.getWidth(), h = result.getHeight();
    // Shared by rows and columns, hence as long as the longer side.
    std::vector<int> scratch ((size_t) juce::jmax (w, h));
    juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int y = 0; y < h; ++y)
            blurLine (pixels.getLinePointer (y), w, pixels.pixelStride, radius, scratch);
        for (int x = 0; x < w; ++x)
            blurLine (pixels.getPixelPointer (x, 0), h, pixels.lineStride, radius, scratch);
    }
    return result;
}

void makeBypassImages (juce::Component& component, juce::Rectangle<int> area, juce::Image& light, juce::Image& heavy)
{
    const auto snapshot = component.createComponentSnapshot (area, true, 0.4f);
    if (snapshot.isNull())
        return;

    light = fastBlur (snapshot, 2, 2);

    // Blurring at half size doubles the reach of the radius. The heavy image is therefore smaller
    // than the light one, though at least 8 pixels a side.
    const auto half = snapshot.rescaled (juce::jmax (snapshot.getWidth() / 2, 8), juce::jmax (snapshot.getHeight() / 2, 8),
                                         juce::Graphics::lowResamplingQuality);
    heavy = fastBlur (half, 4, 3);
}
} // namespace pelto::ui
