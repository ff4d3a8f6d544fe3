/*
 * Keeps up to two painted pictures and replaces the one unused for longest when neither fits the
 * request.
 */
#include "ui/BackgroundCache.h"

#include <cmath>

namespace pelto::ui
{
void BackgroundCache::draw (juce::Graphics& g, int w, int h, int key, const std::function<void (juce::Graphics&)>& paint)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Rounded up so a part pixel is covered: 333 units at 1.25 need 417 pixels.
    const int pw = (int) std::ceil ((float) w * scale), ph = (int) std::ceil ((float) h * scale);
    // Empty or very large areas are painted directly and leave the cache alone.
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0 || pw > 8192 || ph > 8192)
    {
        paint (g);
        return;
    }

    Entry* entry = nullptr;
    for (auto& e : entries)
        if (e.image.isValid() && e.w == w && e.h == h && e.key == key && e.scale == scale)
            entry = &e;
    if (entry == nullptr)
    {
        // Unfilled entries have lastUse 0 and are therefore taken first.
        entry = entries[0].lastUse <= entries[1].lastUse ? &entries[0] : &entries[1];
        entry->image = juce::Image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
        juce::Graphics ig (entry->image);
        ig.addTransform (juce::AffineTransform::scale (scale));
        // Whatever else paint depends on must change key or be followed by clear, or the old
        // picture stays.
        paint (ig);
        entry->w = w;
        entry->h = h;
        entry->key = key;
        entry->scale = scale;
    }
    entry->lastUse = ++uses;

    // One picture pixel per screen pixel: the context draws it without resampling.
    const juce::Graphics::ScopedSaveState keep (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (entry->image, juce::AffineTransform::scale (1.0f / scale));
}

void BackgroundCache::clear()
{
    for (auto& e : entries)
        e = {};
}
} // namespace pelto::ui
