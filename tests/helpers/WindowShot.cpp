// Finds the plug-in window in a screenshot of an X display:
//
//   brimlet_window_shot <screen.xwd> <found.png> [bypassed | logo | timeline]
//
// reads an X window dump (xwd, 24 or 32 bits per pixel, ZPixmap), paints the
// window as it should look at 100 % (800 x 624, the theme and language the
// environment gives; at rest, bypassed, or with the mouse over the header
// logo, which shows the eye, or with the timeline editor opened from the
// drawer on the first passage) without a display, and looks for the
// place on the screen where the two agree best. Prints "frame at x y gap g"
// (g the mean largest channel difference, 0 to 255) and writes that part of
// the screen as a PNG. Exits 0 when the window is there in that state: g under
// 4 and under half the gap to the other state (at rest: bypassed; otherwise
// at rest) at the same place. A blank window, another picture, another size or the other state
// does not match.

#include "core/Processor.h"
#include "editor/Editor.h"
#include "ui/Fonts.h"

#include <cstdint>
#include <iostream>
#include <memory>

namespace
{
uint32_t be32 (const uint8_t* p)
{
    return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | (uint32_t) p[3];
}

int shiftOf (uint32_t mask)
{
    int s = 0;
    while (mask != 0 && (mask & 1u) == 0)
    {
        mask >>= 1;
        ++s;
    }
    return s;
}

/** The dump as an RGB image, or a null image when it is not one this reads. */
juce::Image readXwd (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() < 100)
        return {};
    const auto* bytes = static_cast<const uint8_t*> (data.getData());
    auto field = [&] (int i) { return be32 (bytes + 4 * i); };
    const uint32_t headerSize = field (0), format = field (2), width = field (4), height = field (5);
    const uint32_t byteOrder = field (7), bitsPerPixel = field (11), bytesPerLine = field (12);
    const uint32_t red = field (14), green = field (15), blue = field (16), colours = field (19);
    const size_t pixels = (size_t) headerSize + (size_t) colours * 12;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 || width > 16384
        || height > 16384 || pixels + (size_t) bytesPerLine * height > data.getSize())
        return {};

    juce::Image image (juce::Image::RGB, (int) width, (int) height, false);
    const int step = (int) bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* line = bytes + pixels + (size_t) bytesPerLine * y;
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = line + (size_t) x * (size_t) step;
            uint32_t v = 0;
            for (int b = 0; b < step; ++b)
                v |= (uint32_t) p[b] << (byteOrder == 0 ? 8 * b : 8 * (step - 1 - b));
            auto channel = [v] (uint32_t mask) { return (juce::uint8) ((v & mask) >> shiftOf (mask)); };
            image.setPixelAt ((int) x, (int) y, juce::Colour (channel (red), channel (green), channel (blue)));
        }
    }
    return image;
}

enum class State
{
    rest,
    bypassed,
    logo,
    timeline
};

juce::Image paintReference (State state)
{
    const bool bypassed = state == State::bypassed;
    BrimletProcessor proc;
    proc.params->getParameter ("bypass")->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
    std::unique_ptr<BrimletEditor> editor (static_cast<BrimletEditor*> (proc.createEditor()));
    if (bypassed)
    {
        const auto saved = pelto::ui::Panel::probes().showing;
        pelto::ui::Panel::probes().showing = [] (const juce::Component&) { return true; };
        editor->panel.timerCallback();
        pelto::ui::Panel::probes().showing = saved;
    }
    if (state == State::logo)
        editor->panel.logoGlow = editor->panel.headerGlow = 1.0f; // the eye settled
    if (state == State::timeline)
    {
        editor->side.openEditor (-1, 0.0, 16.0); // what the drawer's "Advanced view" opens
        editor->side.laneEditor.stopTimer();
    }
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::RGB);
}

int gap (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

/** Mean gap of the reference placed at (ox, oy) on the screen, over every
    `stride`-th pixel in both directions. */
double meanGap (const juce::Image::BitmapData& screen, const juce::Image::BitmapData& ref, int ox, int oy, int stride)
{
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < ref.height; y += stride)
        for (int x = 0; x < ref.width; x += stride, ++n)
            sum += gap (screen.getPixelColour (ox + x, oy + y), ref.getPixelColour (x, y));
    return n > 0 ? sum / n : 255.0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: brimlet_window_shot <screen.xwd> <found.png> [bypassed | logo | timeline]\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI gui;
    const pelto::ui::Fonts::Ref fontsUser;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto screen = readXwd (cwd.getChildFile (argv[1]));
    if (screen.isNull())
    {
        std::cerr << argv[1] << ": not an X window dump this reads\n";
        return 1;
    }
    const juce::String asked = argc > 3 ? argv[3] : "";
    const auto state = asked == "bypassed" ? State::bypassed
                       : asked == "logo"   ? State::logo
                       : asked == "timeline" ? State::timeline
                                             : State::rest;
    const auto reference = paintReference (state);
    const auto other = paintReference (state == State::rest ? State::bypassed : State::rest);
    if (screen.getWidth() < reference.getWidth() || screen.getHeight() < reference.getHeight())
    {
        std::cerr << "the screen is smaller than the window\n";
        return 1;
    }

    const juce::Image::BitmapData s (screen, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData r (reference, juce::Image::BitmapData::readOnly);
    int bestX = 0, bestY = 0;
    double best = 1.0e9;
    for (int oy = 0; oy + r.height <= s.height; ++oy)
        for (int ox = 0; ox + r.width <= s.width; ++ox)
            if (const double g = meanGap (s, r, ox, oy, 23); g < best)
            {
                best = g;
                bestX = ox;
                bestY = oy;
            }
    const double full = meanGap (s, r, bestX, bestY, 1);
    const double otherGap = meanGap (s, juce::Image::BitmapData (other, juce::Image::BitmapData::readOnly), bestX, bestY, 1);
    std::cout << "frame at " << bestX << " " << bestY << " gap " << full << " (" << (state == State::rest ? "bypassed " : "at rest ")
              << otherGap << ")\n";

    const auto found = screen.getClippedImage ({ bestX, bestY, r.width, r.height });
    const auto out = cwd.getChildFile (argv[2]);
    (void) out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (found, stream))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }
    return full < 4.0 && full < 0.5 * otherGap ? 0 : 1;
}
