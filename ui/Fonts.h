#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pelto::ui
{
/** The six typefaces built into the plug-in, made once per process and shared
    by every window. Each look-and-feel holds a Ref; the last one to go frees
    the typefaces and the brushed-metal tile. */
class Fonts
{
public:
    Fonts();

    juce::Typeface::Ptr cinzel;
    juce::Typeface::Ptr doto;
    juce::Typeface::Ptr nunitoXBold;
    juce::Typeface::Ptr nunitoSemi;
    juce::Typeface::Ptr interSemi;
    juce::Typeface::Ptr interMedium;

    /** The shared instance, made on first use. */
    static Fonts& get();

    /** The process-wide pointer to the shared instance; null until first use. */
    static Fonts*& slot();

    /** How many look-and-feels are alive. */
    static int& users();

    /** A font of the given height in the typeface, or in the named system font
        (style "Bold") when the typeface is missing. The one place that knows how
        this JUCE version builds fonts. */
    static juce::Font make (juce::Typeface::Ptr typeface, float height, const char* fallback);

    /** A typeface made from font file bytes, or null when they are not a
        TrueType or OpenType file (checked before FreeType sees them). The
        characters the font lacks are drawn from a system font. */
    static juce::Typeface::Ptr fromBytes (const void* data, size_t size);

    /** Counts one user of the shared typefaces for its lifetime. */
    class Ref
    {
    public:
        Ref();
        ~Ref();

        Ref (const Ref&) = delete;
        Ref& operator= (const Ref&) = delete;
    };

private:
    JUCE_DECLARE_NON_COPYABLE (Fonts)
};
} // namespace pelto::ui
