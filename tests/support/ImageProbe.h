#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace testing_support
{
/** A cleared software ARGB image to paint into. */
inline juce::Image clearImage (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

/** An image painted by the function. */
inline juce::Image paintedImage (int w, int h, const std::function<void (juce::Graphics&)>& paint)
{
    auto image = clearImage (w, h);
    juce::Graphics g (image);
    paint (g);
    return image;
}

/** How many pixels have some alpha, counting those inside the region or outside it. */
inline int inkedPixels (const juce::Image& image, juce::Rectangle<int> region, bool inside)
{
    int count = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (region.contains (x, y) == inside && data.getPixelColour (x, y).getAlpha() > 0)
                ++count;
    return count;
}

inline int inkedPixels (const juce::Image& image)
{
    return inkedPixels (image, image.getBounds(), true);
}

/** The largest difference of the two colours in any of red, green and blue. */
inline int channelGap (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

/** Pixels of the area within `tolerance` of the colour in every channel. */
inline int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += channelGap (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
    return n;
}

/** The raw premultiplied pixels of both images are equal. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    if (a.getFormat() != b.getFormat())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}
} // namespace testing_support
