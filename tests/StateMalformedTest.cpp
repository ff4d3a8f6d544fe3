// Broken host state: blocks that must change nothing, lanes that must stay
// empty, and the two readers that stand between the host's bytes and JUCE.

#include "core/Base64Block.h"
#include "core/PlainXml.h"
#include "core/Processor.h"
#include "support/StateChunks.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace
{
using Pt = AutoRec::Pt;
using namespace testing_support;

// Each point takes 16 bytes here, so the three make 48. The lane cases cut this array at 24 and 17
// bytes and write counts around 48, so another length or point layout would change what those
// cases test.
const std::vector<Pt> kPoints { { 0.0, 0.25f, 0.0f }, { 2.0, 0.75f, 3.0f }, { 4.0, 0.5f, 5.0f } };

// Collects the copies in a stream because a caller asks for 100000 of them, and appending to a
// juce::String looks for the end of the text each time.
juce::String repeated (const juce::String& text, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out.toString();
}

/** A block around a literal's bytes as they are. */
template <size_t N>
juce::MemoryBlock rawXml (const char (&text)[N])
{
    // N counts the literal's closing zero, so N - 1 leaves it out. Taking the length from the
    // array type also lets bytes that are not valid UTF-8 through without a string conversion.
    return binaryXml (text, N - 1);
}

// Returns a copy of the block with another text length in its header. The length sits in bytes 4
// to 7, little-endian, after the four magic bytes and before the text at byte 8. The chunk comes
// by value, so the caller's block stays good; it must hold at least 8 bytes.
juce::MemoryBlock withCount (juce::MemoryBlock chunk, int32_t count)
{
    auto* bytes = static_cast<char*> (chunk.getData());
    const auto stored = juce::ByteOrder::swapIfBigEndian ((uint32_t) count);
    std::memcpy (bytes + 4, &stored, 4);
    return chunk;
}

/** A processor with something in every part of its state. */
class MalformedState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& rec = *proc.autoRec;
        // These calls take the normalised 0..1 value, not the parameter's own unit: 1.0f is the
        // last step of dly_time.
        proc.params->getParameter ("rev_time")->setValueNotifyingHost (0.8f);
        proc.params->getParameter ("dly_time")->setValueNotifyingHost (1.0f);
        proc.params->state.setProperty ("page", 1, nullptr);
        rec.setPoints (laneOf (rec, "rev_mix"), kPoints, false);
        rec.flMute[(size_t) laneOf (rec, "dly_fb")] = true;
        rec.read = false;
        proc.presetIndex = 7;
        // The snapshot and the version are taken last, after the setup's own changes, so that
        // expectUnchanged compares against the finished state.
        before = stateOf (proc);
        version = rec.version.load();
    }

    // Checks some members besides the serialised state. Comparing the version catches a load that
    // bumped it and then put equal data back, which the block comparison alone would miss.
    void expectUnchanged()
    {
        EXPECT_EQ (stateOf (proc), before);
        EXPECT_EQ (proc.presetIndex, 7);
        EXPECT_EQ (proc.autoRec->version.load(), version);
        EXPECT_FALSE (proc.autoRec->read.load());
        EXPECT_TRUE (proc.autoRec->hasData.load());
    }

    /** A good block of another setting, for the cases that spoil one part of it. */
    juce::MemoryBlock otherSetting()
    {
        // Uses a second processor so that proc never sees these values. They differ from SetUp's,
        // 0.1 against 0.8 for rev_time and points in dly_mix instead of rev_mix, so a spoilt block
        // that was accepted after all would show in the state.
        BrimletProcessor other;
        other.params->getParameter ("rev_time")->setValueNotifyingHost (0.1f);
        other.autoRec->setPoints (laneOf (*other.autoRec, "dly_mix"), kPoints, false);
        return stateOf (other);
    }

    // Must stay declared before proc: members are built in order and destroyed in reverse, so the
    // home is there for the processor's whole life.
    TempHome home;
    BrimletProcessor proc;
    juce::MemoryBlock before;
    int32_t version = 0;
};
} // namespace

// All cases run on the same processor without a reset, which works because none may change it.
// After one real failure the cases behind it can fail too, so look at the first one reported.
TEST_F (MalformedState, ABlockThatIsNotOursChangesNothing)
{
    const auto good = otherSetting();
    const auto goodXml = xmlOf (good);
    // Points into good, which has to outlive it and stay unmodified; the spoilt variants are
    // therefore made on copies.
    const auto* goodBytes = static_cast<const char*> (good.getData());

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };

    juce::MemoryBlock wrongMagic (good);
    static_cast<char*> (wrongMagic.getData())[2] = '3';

    // Byte 8 is the first of the text. A zero there makes the text empty as a C string, although
    // the count still promises its full length.
    juce::MemoryBlock zeroText (good);
    static_cast<char*> (zeroText.getData())[8] = 0;

    // The names run from char_0 to char_4999 without a repeat, so the block tests the number of
    // properties and not the rule against duplicate names.
    juce::String manyProperties;
    for (int i = 0; i < 5000; ++i)
        manyProperties << " char_" << i << "=\"" << i << "\"";

    // The fixed seed gives the same noise on each run. Copying the first 8 bytes of a good block
    // over it keeps magic and count valid, so the refusal has to come from the text.
    juce::Random random (2024);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    std::memcpy (noise.getData(), goodBytes, 8);

    // Two cases shorten the text differently: one drops half the bytes and keeps the count, the
    // other keeps the bytes and lowers the count. The root around ours needs the XML declaration
    // removed, and fromFirstOccurrenceOf would return an empty string if there were no "?>". The
    // overlong zero is written as two literals because b is a hex digit and would otherwise join
    // the \x80 escape.
    const Case cases[] = {
        { "empty", {} },
        { "the header alone", juce::MemoryBlock (goodBytes, 8) },
        { "a header and one byte", juce::MemoryBlock (goodBytes, 9) },
        { "a wrong magic", wrongMagic },
        { "a count of zero", withCount (good, 0) },
        { "a negative count", withCount (good, -5) },
        { "the smallest count", withCount (good, std::numeric_limits<int32_t>::min()) },
        { "a text that starts with a zero byte", zeroText },
        { "cut inside the text", juce::MemoryBlock (goodBytes, good.getSize() / 2) },
        { "a text cut by its count", withCount (good, (int32_t) good.getSize() / 2) },
        { "random bytes after a good header", noise },
        { "no XML", binaryXml ("TarvenBrimlet") },
        { "another root", binaryXml ("<Brimlet page=\"2\"/>") },
        { "another root around ours", binaryXml ("<Other>" + goodXml.fromFirstOccurrenceOf ("?>", false, false) + "</Other>") },
        { "unclosed tags", binaryXml ("<TarvenBrimlet><PARAM id=\"rev_time\" value=\"1\">") },
        { "a broken attribute", binaryXml ("<TarvenBrimlet page=2/>") },
        { "nested a hundred thousand deep",
          binaryXml ("<TarvenBrimlet>" + repeated ("<a>", 100000) + repeated ("</a>", 100000) + "</TarvenBrimlet>") },
        { "nesting hidden in a reference", binaryXml ("<TarvenBrimlet x=\"&q\"></TarvenBrimlet>;\">" + repeated ("<a>", 100000) + "</TarvenBrimlet>") },
        { "a doctype with entities", binaryXml ("<!DOCTYPE r [<!ENTITY a \"<PARAM id='rev_time' value='1'/>\">]><TarvenBrimlet>&a;</TarvenBrimlet>") },
        { "a stray UTF-8 continuation byte", rawXml ("<TarvenBrimlet page=\"\x80\x80\x80\x80\x80\x80\"/>") },
        { "an overlong UTF-8 zero", rawXml ("<TarvenBrimlet page=\"a\xc0\x80" "b\"/>") },
        { "UTF-8 cut at the end", rawXml ("<TarvenBrimlet/>\xf0") },
        { "a binary property with a negative count", binaryXml ("<TarvenBrimlet base64:blob=\"-5.\"/>") },
        { "a binary property with a huge count", binaryXml ("<TarvenBrimlet base64:blob=\"2000000000.AAAA\"/>") },
        { "a property named twice", binaryXml ("<TarvenBrimlet page=\"1\" uiZoom=\"2\" page=\"3\"/>") },
        { "a parameter's value given twice",
          binaryXml ("<TarvenBrimlet><PARAM id=\"rev_mix\" value=\"0.1\" value=\"0.9\"/></TarvenBrimlet>") },
        { "more properties than any tree of ours", binaryXml ("<TarvenBrimlet" + manyProperties + "/>") },
        { "a comment", binaryXml ("<TarvenBrimlet><!-- <PARAM id=\"rev_time\" value=\"1\"/> --></TarvenBrimlet>") },
    };

    for (const auto& c : cases)
    {
        // Adds the case's name to failures reported inside expectUnchanged, where the line number
        // is the same for each case.
        SCOPED_TRACE (c.what);
        proc.setStateInformation (c.block.getData(), (int) c.block.getSize());
        expectUnchanged();
    }

    // Null data with a positive size, then good data with a negative one. The second block would
    // load with its real size, so the size alone must stop it; converted to unsigned, -1 would
    // become a huge length.
    proc.setStateInformation (nullptr, 1000);
    expectUnchanged();
    proc.setStateInformation (good.getData(), -1);
    expectUnchanged();
}

TEST_F (MalformedState, ALaneThatCannotBeReadStaysEmpty)
{
    // The text is "48." followed by 64 characters, as 48 * 8 bits at 6 bits a character make 64.
    const auto good = pointsText (kPoints);  // 48 bytes

    struct Case
    {
        const char* what;
        juce::String pts;
    };
    // The counts are picked against those 64 characters: 64 bytes would need 86 and 32 bytes 43.
    // 4294967344 is 2^32 + 48, so a count wrapped to 32 bits would look right. Index 10 lies
    // behind the "48." prefix, in the data. 24 bytes are one and a half points, 17 are one point
    // and a byte.
    const Case cases[] = {
        { "no dot", good.fromFirstOccurrenceOf (".", false, false) },
        { "no count", good.fromFirstOccurrenceOf (".", true, false) },
        { "a negative count", "-5" + good.fromFirstOccurrenceOf (".", true, false) },
        { "a signed count", "+48" + good.fromFirstOccurrenceOf (".", true, false) },
        { "a count after a blank", " 48" + good.fromFirstOccurrenceOf (".", true, false) },
        { "a huge count", "2000000000" + good.fromFirstOccurrenceOf (".", true, false) },
        { "a count beyond 32 bits", "4294967344" + good.fromFirstOccurrenceOf (".", true, false) },
        { "a count larger than its text", "64" + good.fromFirstOccurrenceOf (".", true, false) },
        { "a count smaller than its text", "32" + good.fromFirstOccurrenceOf (".", true, false) },
        { "a character outside the alphabet", good.replaceSection (10, 1, "!") },
        { "a blank inside", good.replaceSection (10, 0, " ") },
        { "cut short", good.dropLastCharacters (3) },
        { "24 bytes, not whole points", juce::MemoryBlock (kPoints.data(), 24).toBase64Encoding() },
        { "17 bytes", juce::MemoryBlock (kPoints.data(), 17).toBase64Encoding() },
        { "empty", {} },
    };

    // SetUp left kPoints in rev_mix, so in the first case the empty lane also proves that loading
    // removes the old points.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The broken lane sits between two good ones; its own mute flag still applies.
        const auto chunk = binaryXml ("<TarvenBrimlet><AUTOREC pv=\"2\">"
                                      "<LANE id=\"rev_time\" pts=\"" + good + "\"/>"
                                      "<LANE id=\"rev_mix\" pts=\"" + c.pts + "\" flpts=\"" + c.pts + "\" fl=\"1\" flmute=\"1\"/>"
                                      "<LANE id=\"dly_mix\" pts=\"0.\" flpts=\"" + good + "\"/>"
                                      "</AUTOREC></TarvenBrimlet>");
        proc.setStateInformation (chunk.getData(), (int) chunk.getSize());

        auto& rec = *proc.autoRec;
        const auto lane = (size_t) laneOf (rec, "rev_mix");
        // The flag in flActive follows the points that were read, not the fl attribute: rev_mix
        // says fl="1" but ends inactive, while dly_mix has no fl and becomes active through its
        // good flpts. The "0." in dly_mix is a valid text for zero bytes.
        EXPECT_TRUE (lanePoints (rec, "rev_mix").empty());
        EXPECT_TRUE (lanePoints (rec, "rev_mix", true).empty());
        EXPECT_FALSE (rec.flActive[lane].load());
        EXPECT_TRUE (rec.flMute[lane].load());
        EXPECT_TRUE (samePoints (lanePoints (rec, "rev_time"), kPoints));
        EXPECT_TRUE (samePoints (lanePoints (rec, "dly_mix", true), kPoints));
        EXPECT_TRUE (rec.flActive[(size_t) laneOf (rec, "dly_mix")].load());
    }
}

TEST (StateBase64, ReadsWhatJucesWriterMakesForEverySize)
{
    juce::Random random (7);
    // The sizes cover each remainder of 8-bit bytes in 6-bit characters many times over: 1 byte
    // takes 2 characters, 2 take 3 and 3 take 4, without padding.
    for (size_t size = 0; size <= 50; ++size)
    {
        juce::MemoryBlock original (size);
        random.fillBitsRandomly (original.getData(), size);
        const auto text = original.toBase64Encoding();

        juce::MemoryBlock decoded;
        ASSERT_TRUE (pelto::decodeBase64Block (text, decoded)) << text;
        // JUCE compares two empty blocks by memcmp on null pointers.
        EXPECT_EQ (decoded.getSize(), size) << text;
        if (size > 0)
        {
            EXPECT_EQ (decoded, original) << text;
        }

        // One character more or less than the count asks for is refused.
        EXPECT_FALSE (pelto::decodeBase64Block (text + "A", decoded)) << text;
        // At size 0 the last character is the dot and not data, so the shortened text is tried
        // from one byte up.
        if (size > 0)
        {
            EXPECT_FALSE (pelto::decodeBase64Block (text.dropLastCharacters (1), decoded)) << text;
        }
    }
}

TEST (StateBase64, ARefusedTextLeavesTheBlockAsItWas)
{
    juce::MemoryBlock block ("keep", 4);
    // Four bytes need 6 characters, so 3 and 5 are too few. "4.AAA?AA" has the right length and
    // goes wrong in the middle, which shows that characters decoded before the error do not reach
    // the block either. The last count exceeds even 64 bits.
    for (const auto* text : { "", ".", "4", "4.", "-4.AAAAAA", "4.AAA", "4.AAAAA", "4.AAA?AA", "99999999999999999999.AA" })
    {
        EXPECT_FALSE (pelto::decodeBase64Block (text, block)) << text;
        EXPECT_EQ (block, juce::MemoryBlock ("keep", 4)) << text;
    }
}

TEST (StatePlainXml, TakesWhatAValueTreeWrites)
{
    // Puts in what is hard to carry: characters that need escaping, one beyond 16 bits, bytes with
    // a zero among them, and an id containing the end of a tag.
    juce::ValueTree tree ("TarvenBrimlet");
    tree.setProperty ("plain", 1, nullptr);
    tree.setProperty ("marks", juce::String::fromUTF8 ("<&>\"' é ü ∞ \t\r\n"), nullptr);
    tree.setProperty ("char_x", juce::String::fromUTF8 ("😀"), nullptr);
    tree.setProperty ("blob", juce::MemoryBlock ("any\0bytes", 9), nullptr);
    juce::ValueTree child ("AUTOREC");
    child.appendChild (juce::ValueTree ("LANE").setProperty ("id", "a/>b", nullptr), nullptr);
    tree.appendChild (child, nullptr);
    tree.appendChild (juce::ValueTree ("PARAM"), nullptr);

    const auto text = tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    // Makes sure the blob really was written as a base64: attribute, or the checks below would no
    // longer cover that form.
    ASSERT_TRUE (text.contains ("base64:blob=\"9."));
    // The second argument limits the depth and the third the attributes of one element. The tree
    // is three deep, root, AUTOREC and LANE, so 3 passes and 2 fails.
    EXPECT_TRUE (pelto::isPlainXml (text.toRawUTF8(), 3, 8)) << text;
    EXPECT_FALSE (pelto::isPlainXml (text.toRawUTF8(), 2, 8)) << text;
    EXPECT_FALSE (pelto::isPlainXml (text.toRawUTF8(), 3, 3)) << text;   // the root has four

    // Text after the root is accepted, as are leading blanks, both kinds of quotes and blanks
    // around the equals sign.
    for (const auto* also : { "<r/>", "  <r></r>", "<r a='1' b = \"2\">text &amp; &#233; &#x1F600;<c/></r>trailing",
                              "<?xml version=\"1.0\"?>\n<r\n/>", "<r a=\"\xc3\xa9 \xe2\x88\x9e \xf0\x9f\x98\x80\"/>" })
        EXPECT_TRUE (pelto::isPlainXml (also, 4, 8)) << also;
}

TEST (StatePlainXml, RefusesWhatTheReaderWouldRunAwayWith)
{
    // Many of these sit just past a limit: five levels where 4 are allowed, nine attributes where
    // 8 are, and U+110000, one above the last code point, both as a reference and as UTF-8.
    // \xed\xa0\x80 encodes a surrogate. &#x0000000041; names a plain A and is still refused. The
    // \xff after a complete root shows that trailing bytes must be valid UTF-8 too.
    for (const auto* text : {
             "", "r", "<", "<r", "<r>", "<r><c></r>", "< r/>", "<r a/>", "<r a=1/>", "<r a=\"1/>", "<r a=\"<\"/>",
             "<r a=\"&q\"/>", "<r a=\"&#\"/>", "<r a=\"&#x;\"/>", "<r a=\"&#0;\"/>", "<r a=\"&#x110000;\"/>",
             "<r a=\"&#x0000000041;\"/>", "<r a=\"&amp\"/>", "<r>&unknown;</r>", "<r><!-- c --></r>",
             "<r><![CDATA[x]]></r>", "<r><?pi?></r>", "<!DOCTYPE r><r/>", "<?xml version=\"1.0\"", "<r \xc3\xa9=\"1\"/>",
             "<a><a><a><a><a></a></a></a></a></a>", "<r a=\"\x80\"/>", "<r a=\"\xc0\x80\"/>", "<r a=\"\xed\xa0\x80\"/>",
             "<r a=\"\xf4\x90\x80\x80\"/>", "<r a=\"\xe2\x82\"/>", "<r/>\xff", "<r base64:b=\"-5.\"/>",
             "<r base64:b=\"2000000000.AAAA\"/>", "<r base64:b=\"3.AA&amp;A\"/>", "<r a='' b='' c='' d='' e='' f='' g='' h='' i=''/>" })
        EXPECT_FALSE (pelto::isPlainXml (text, 4, 8)) << text;
}
