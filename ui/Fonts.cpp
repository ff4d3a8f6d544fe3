/*
 * Builds the shared typefaces from embedded font data and frees them with their last user. Bytes
 * pass a structure check, become a system typeface and are wrapped with a fallback when their
 * character map can be read. get() creates the instance on demand but does not count as a user;
 * the Ref objects do the counting, and the last one to go clears the slot.
 */
#include "ui/Fonts.h"

#include "ui/FallbackTypeface.h"
#include "ui/Metal.h"

#include <BrimletFonts.h>

namespace pelto::ui
{
namespace
{
// JUCE hands the bytes to FreeType, and crashes when FreeType rejects them:
// accept only what has the shape of a TrueType or OpenType file.
bool looksLikeFont (const void* data, size_t size)
{
    if (data == nullptr || size < 12)
        return false;

    const auto* b = static_cast<const juce::uint8*> (data);
    const auto tag = juce::ByteOrder::bigEndianInt (b);
    // Font collections, which start with "ttcf", are turned down as well.
    const bool knownTag = tag == 0x00010000u
                          || tag == juce::ByteOrder::bigEndianInt ("true")
                          || tag == juce::ByteOrder::bigEndianInt ("OTTO");
    if (! knownTag)
        return false;

    // Every table record of the directory, and every table it points at, must
    // lie inside the data.
    const size_t numTables = juce::ByteOrder::bigEndianShort (b + 4);
    // Ten tables, for example, need 12 + 160 = 172 bytes for the header and directory.
    if (numTables == 0 || 12 + numTables * 16 > size)
        return false;

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* rec = b + 12 + i * 16;
        const size_t offset = juce::ByteOrder::bigEndianInt (rec + 8);
        const size_t length = juce::ByteOrder::bigEndianInt (rec + 12);
        // The first test keeps size - offset from wrapping; adding offset and length instead could
        // overflow a 32-bit size_t.
        if (offset > size || length > size - offset)
            return false;
    }
    return true;
}

juce::Typeface::Ptr fromResource (const char* name)
{
    int size = 0;
    const char* data = BrimletFonts::getNamedResource (name, size);
    // A negative size would turn into a huge size_t, so it is raised to 0, which fromBytes answers
    // with null.
    return Fonts::fromBytes (data, (size_t) juce::jmax (0, size));
}
} // namespace

Fonts::Fonts()
    : cinzel (fromResource ("CinzelMedium_ttf")),
      doto (fromResource ("DotoBold_ttf")),
      nunitoXBold (fromResource ("NunitoXBold_ttf")),
      nunitoSemi (fromResource ("NunitoSemi_ttf")),
      interSemi (fromResource ("InterSemi_ttf")),
      interMedium (fromResource ("InterMedium_ttf"))
{
}

juce::Typeface::Ptr Fonts::fromBytes (const void* data, size_t size)
{
    if (! looksLikeFont (data, size))
        return nullptr;
    auto face = juce::Typeface::createSystemTypefaceFor (data, size);
    auto coverage = GlyphCoverage::fromFontBytes (data, size);
    // FallbackTypeface dereferences the face, so null must leave here. With an empty coverage it
    // would send everything from 0x80 up to the system font, so the plain face is returned
    // instead.
    if (face == nullptr || coverage.isEmpty())
        return face;
    return new FallbackTypeface (face, std::move (coverage));
}

// Returns a reference to the pointer so that Ref's destructor can reset it.
Fonts*& Fonts::slot()
{
    static Fonts* instance = nullptr;
    return instance;
}

int& Fonts::users()
{
    static int count = 0;
    return count;
}

Fonts& Fonts::get()
{
    auto& s = slot();
    if (s == nullptr)
        s = new Fonts();
    return *s;
}

juce::Font Fonts::make (juce::Typeface::Ptr typeface, float height, const char* fallback)
{
    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (height);

    return juce::Font (juce::String (fallback != nullptr ? fallback : ""), "Bold", height);
}

Fonts::Ref::Ref()
{
    ++users();
}

Fonts::Ref::~Ref()
{
    // Compares the count before the decrement: 2 becomes 1 and returns, 1 becomes 0 and goes on to
    // free.
    if (users()-- > 1)
        return;

    if (auto*& s = slot(); s != nullptr)
    {
        // This drops only the references held here; a juce::Font that still uses a typeface keeps
        // it alive.
        s->interMedium = nullptr;
        s->interSemi = nullptr;
        s->nunitoSemi = nullptr;
        s->nunitoXBold = nullptr;
        s->doto = nullptr;
        s->cinzel = nullptr;
        delete s;
    }
    // Without the reset a later get() would return the deleted instance.
    slot() = nullptr;

    // Runs even when get() was never called and there was no instance to delete.
    releaseBrushedTile();
}
} // namespace pelto::ui
