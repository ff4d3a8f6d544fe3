/*
 * Lays out the plug-in's widgets on one large component, paints it off screen in each theme and
 * language, and checks the saved pictures. Widgets are placed at rest and again in another state,
 * and the two rectangles are kept as a pair; the check compares those areas inside one picture.
 * Hover is faked in two ways: buttons get a forced state just before painting, other widgets go
 * into a shared set that a probe looks up. The set must be emptied before a new sheet is built,
 * and theme and language set before it paints.
 */
#include "WidgetSheet.h"

#include "SheetImages.h"

#include "core/Processor.h"
#include "core/Settings.h"
#include "ui/Choice.h"
#include "ui/Knob.h"
#include "ui/Lettering.h"
#include "ui/LookAndFeel.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Pill.h"
#include "ui/PillSlider.h"
#include "ui/Surfaces.h"
#include "ui/Themes.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>

namespace gallery
{
namespace
{
using namespace pelto::ui;
using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

// Shared by painting and checking: the loader turns down a picture of another size, so old
// pictures must be rendered again after a change here.
constexpr int sheetWidth = 1400, sheetHeight = 850;
using sheet::differingShare;
using sheet::distinctColours;
using sheet::languages;

/** The components the gallery paints as if the mouse were over them. */
std::set<const juce::Component*>& hoveredComponents()
{
    // Holds bare addresses and owns nothing. A later sheet's widget may land on the address of a
    // destroyed one, so a leftover entry could light up the wrong widget.
    static std::set<const juce::Component*> set;
    return set;
}

bool galleryHover (const juce::Component& c)
{
    const auto& set = hoveredComponents();
    // Climbs to the top, so a part of a listed component counts as hovered too, while the parents
    // of a listed component do not.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (set.count (p) > 0)
            return true;
    return false;
}

/** A tooltip as the window's tooltip window shows it. */
class TipBox : public juce::Component
{
public:
    explicit TipBox (juce::String t) : text (std::move (t)) {}
    void paint (juce::Graphics& g) override { getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight()); }
    const juce::String text;
};

/** Every widget at rest beside its hovered or pressed self. */
class Sheet : public juce::Component
{
public:
    // Rectangles in sheet coordinates, copied so that they outlive the widgets. Both should have
    // the same size, as the comparison walks the size of the rest one.
    struct Pair
    {
        juce::String name;
        juce::Rectangle<int> rest, active;
    };

    // The processor must outlive the sheet, which keeps a reference to its parameter tree and ties
    // sliders to it.
    Sheet (BrimletProcessor& proc, bool frenchTexts)
        : tree (*proc.params), french (frenchTexts)
    {
        setSize (sheetWidth, sheetHeight);
        setLookAndFeel (&look);

        // Plates: knobs, the choice box and plate toggles sit on light metal.
        plates.add ({ 20, 146, 820, 262 });
        plates.add ({ 860, 146, 520, 262 });

        knobPair ("rev_mix", tr ("Reverb", "R\xc3\xa9verb"), 40);
        knobPair ("sortie", tr ("Output", "Sortie"), 320);
        knobPair ("space_hp", tr ("Low cut", "Coupe-bas"), 600);

        auto& choiceRest = choice ({ 880, 176, 220, 70 });
        auto& choiceHover = choice ({ 1130, 176, 220, 70 });
        hoveredComponents().insert (&choiceHover.getBox());
        pair ("choice", choiceRest, choiceHover);

        auto& plateOff = toggle ({ 890, 300, 200, 30 }, false, state ("off", "arr\xc3\xaat"));
        auto& plateOn = toggle ({ 1130, 300, 200, 30 }, true, state ("on", "marche"));
        plateOff.getProperties().set ("plate", true);
        plateOn.getProperties().set ("plate", true);
        pair ("plate toggle", plateOff, plateOn);

        // Pills.
        const auto quarter = juce::String ("1/4");
        auto& pillRest = pill ({ 30, 440, 110, 36 }, quarter, nullptr, state ("rest", "repos"));
        auto& pillHover = pill ({ 160, 440, 110, 36 }, quarter, nullptr, state ("hovered", "survol"));
        auto& pillOn = pill ({ 290, 440, 110, 36 }, quarter, nullptr, state ("on", "allum\xc3\xa9"));
        auto& pillDown = pill ({ 420, 440, 110, 36 }, quarter, nullptr, state ("pressed", "enfonc\xc3\xa9"));
        // Only noted here; render() applies the states once the sheet is complete, since JUCE may
        // work a button's state out again when it is shown, enabled or given a parent.
        buttonStates.push_back ({ &pillHover, juce::Button::buttonOver });
        buttonStates.push_back ({ &pillDown, juce::Button::buttonDown });
        pillOn.setToggleState (true, juce::dontSendNotification);
        // One resting pill is the reference for three pairs, so hovered, on and pressed must each
        // differ from it.
        pair ("pill hovered", pillRest, pillHover);
        pair ("pill on", pillRest, pillOn);
        pair ("pill pressed", pillRest, pillDown);

        // The literal is split because a hex escape takes in as many hex digits as follow, and e
        // is one; unsplit, the last byte and the e would be read as a single escape.
        const auto dotted = tr ("1/8 dotted", "1/8 point\xc3\xa9" "e");
        auto& iconRest = pill ({ 560, 440, 170, 36 }, dotted, "chevronL", state ("rest", "repos"));
        auto& iconHover = pill ({ 750, 440, 170, 36 }, dotted, "chevronL", state ("hovered", "survol"));
        buttonStates.push_back ({ &iconHover, juce::Button::buttonOver });
        pair ("icon pill", iconRest, iconHover);
        // Has no partner and so no pair: it is drawn, but only the whole-picture checks cover it.
        pill ({ 940, 440, 44, 36 }, {}, "chevronL", state ("icon", "ic\xc3\xb4ne"));

        // Pill sliders, the last one with its value field open.
        auto& sliderRest = pillSlider ({ 30, 520, 320, 40 }, state ("rest", "repos"));
        auto& sliderHover = pillSlider ({ 380, 520, 320, 40 }, state ("hovered", "survol"));
        auto& sliderEditing = pillSlider ({ 730, 520, 320, 40 }, state ("typing", "saisie"));
        hoveredComponents().insert (&sliderHover);
        sliderEditing.openEditor();
        pair ("pill slider hovered", sliderRest, sliderHover);
        pair ("pill slider typing", sliderRest, sliderEditing);

        // Text buttons and the round power button.
        const auto presets = tr ("Presets", "Pr\xc3\xa9r\xc3\xa9glages");
        auto& buttonRest = button ({ 30, 600, 140, 36 }, presets, {}, state ("rest", "repos"));
        auto& buttonHover = button ({ 190, 600, 140, 36 }, presets, {}, state ("hovered", "survol"));
        auto& buttonDown = button ({ 350, 600, 140, 36 }, presets, {}, state ("pressed", "enfonc\xc3\xa9"));
        auto& buttonOn = button ({ 510, 600, 140, 36 }, presets, {}, state ("on", "allum\xc3\xa9"));
        auto& buttonOff = button ({ 670, 600, 140, 36 }, presets, {}, state ("disabled", "inactif"));
        buttonStates.push_back ({ &buttonHover, juce::Button::buttonOver });
        buttonStates.push_back ({ &buttonDown, juce::Button::buttonDown });
        buttonOn.setToggleState (true, juce::dontSendNotification);
        buttonOff.setEnabled (false);
        pair ("button hovered", buttonRest, buttonHover);
        pair ("button pressed", buttonRest, buttonDown);
        pair ("button on", buttonRest, buttonOn);

        const auto undo = tr ("Undo", "Annuler");
        auto& undoRest = button ({ 830, 600, 130, 36 }, undo, "undo", state ("icon", "ic\xc3\xb4ne"));
        auto& undoHover = button ({ 980, 600, 130, 36 }, undo, "undo", state ("hovered", "survol"));
        buttonStates.push_back ({ &undoHover, juce::Button::buttonOver });
        pair ("icon button", undoRest, undoHover);

        auto& powerOff = button ({ 1150, 598, 40, 40 }, {}, "power", state ("off", "arr\xc3\xaat"));
        auto& powerOn = button ({ 1220, 598, 40, 40 }, {}, "power", state ("on", "marche"));
        auto& powerHover = button ({ 1290, 598, 40, 40 }, {}, "power", state ("hovered", "survol"));
        powerOn.setToggleState (true, juce::dontSendNotification);
        buttonStates.push_back ({ &powerHover, juce::Button::buttonOver });
        pair ("power on", powerOff, powerOn);
        pair ("power hovered", powerOff, powerHover);

        // Toggle switches and combo boxes.
        const auto duck = tr ("Duck under the voice", "Esquive sous la voix");
        auto& toggleOff = toggle ({ 30, 686, 220, 30 }, false, state ("off", "arr\xc3\xaat"));
        auto& toggleOn = toggle ({ 270, 686, 220, 30 }, true, state ("on", "marche"));
        auto& toggleHover = toggle ({ 510, 686, 220, 30 }, false, state ("hovered", "survol"));
        for (auto* t : { &toggleOff, &toggleOn, &toggleHover })
            t->setButtonText (duck);
        buttonStates.push_back ({ &toggleHover, juce::Button::buttonOver });
        pair ("toggle on", toggleOff, toggleOn);
        pair ("toggle hovered", toggleOff, toggleHover);

        auto& comboRest = combo ({ 760, 684, 260, 36 }, state ("rest", "repos"));
        auto& comboHover = combo ({ 1040, 684, 260, 36 }, state ("hovered", "survol"));
        // A combo box is not a juce::Button and has no button state to force, so its hover goes
        // through the set.
        hoveredComponents().insert (&comboHover);
        pair ("combo box", comboRest, comboHover);

        // Horizontal sliders and a tooltip.
        auto& lineRest = lineSlider ({ 30, 766, 320, 40 }, state ("rest", "repos"));
        auto& lineHover = lineSlider ({ 380, 766, 320, 40 }, state ("hovered", "survol"));
        hoveredComponents().insert (&lineHover);
        pair ("slider", lineRest, lineHover);

        const auto hint = Knob::typingHint (french);
        // Only the size is used: the 2000 x 2000 area leaves room for the text, and the position
        // is replaced when the box is placed.
        const auto tipBounds = look.getTooltipBounds (hint, { 0, 0 }, { 0, 0, 2000, 2000 });
        place (std::make_unique<TipBox> (hint), tipBounds.withPosition (740, 756), state ("tooltip", "info-bulle"));
    }

    ~Sheet() override
    {
        // The attachments refer to sliders owned by widgets, so they go first. The look is a
        // member and dies before the Component base does, so the component has to let go of it
        // here.
        attachments.clear();
        setLookAndFeel (nullptr);
    }

    juce::Image render()
    {
        // Button states last, as JUCE would have them while the mouse is there.
        for (const auto& [b, s] : buttonStates)
            b->setState (s);

        juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Paints the sheet and its children straight into the image, so no window is needed; true
        // leaves the component's own alpha out.
        paintEntireComponent (g, true);
        return image;
    }

    void paint (juce::Graphics& g) override
    {
        paintBands (g, getWidth(), getHeight(), 0.0f);

        g.setColour (vx::text);
        g.setFont (kit::bold (22.0f));
        drawSpaced (g, upper (tr ("Widgets", "Contr\xc3\xb4les")), { 24.0f, 0.0f, 600.0f, 52.0f }, juce::Justification::centredLeft, 2.0f);
        g.setColour (vx::text2);
        g.setFont (kit::bold (16.0f));
        drawSpaced (g, upper (themeName (currentTheme()) + " - " + (french ? "FR" : "EN")), { 700.0f, 0.0f, 676.0f, 52.0f },
                    juce::Justification::centredRight, 1.2f);

        for (const auto& plate : plates)
            fillMetal (g, plate.toFloat(), 12.0f, vx::plateHi, vx::plateLo, 0.5f);

        g.setFont (kit::semi (12.0f));
        for (const auto& c : captions)
        {
            // A caption touching a plate takes the plate's ink. A knob caption at y 378 meets the
            // plate that spans 146 to 408; a pill caption at 440 + 36 + 2 = 478 does not and is
            // muted.
            const bool onPlate = std::any_of (plates.begin(), plates.end(), [&c] (auto r) { return r.intersects (c.area); });
            g.setColour (onPlate ? vx::plateInk2 : vx::muted);
            // One line, squeezed to no less than 70 % of its width, which helps the captions under
            // the 40 pixel power buttons.
            g.drawFittedText (c.text, c.area, juce::Justification::centred, 1, 0.7f);
        }
    }

    std::vector<Pair> pairs;

private:
    // The texts hold UTF-8 bytes, and juce::String's plain char constructor is meant for ASCII
    // alone.
    juce::String tr (const char* en, const char* fr) const { return juce::String::fromUTF8 (french ? fr : en); }
    juce::String state (const char* en, const char* fr) const { return tr (en, fr); }

    template <typename C>
    C& place (std::unique_ptr<C> c, juce::Rectangle<int> bounds, const juce::String& caption)
    {
        // Taken before the move. It stays valid as widgets grows, because the vector moves the
        // pointers and not the objects.
        auto& ref = *c;
        ref.setBounds (bounds);
        addAndMakeVisible (ref);
        widgets.emplace_back (std::move (c));
        // Two pixels under the widget and just as wide: bounds of 30, 440, 110, 36 give a caption
        // at 30, 478, 110, 14.
        captions.push_back ({ juce::Rectangle<int> (bounds.getX(), bounds.getBottom() + 2, bounds.getWidth(), 14), caption });
        return ref;
    }

    void pair (const char* name, const juce::Component& rest, const juce::Component& active)
    {
        pairs.push_back ({ name, rest.getBounds(), active.getBounds() });
    }

    void knobPair (const char* id, const juce::String& name, int x)
    {
        auto& rest = place (std::make_unique<Knob> (tree, id, name), { x, 166, 120, 210 }, state ("rest", "repos"));
        auto& active = place (std::make_unique<Knob> (tree, id, name), { x + 130, 166, 120, 210 }, state ("turning", "tourn\xc3\xa9"));
        for (auto* k : { &rest, &active })
            k->setTexts (name, name, french);
        hoveredComponents().insert (&active.getDial());
        // The dials' bounds count from their knob, so the knob's position is added to reach sheet
        // coordinates. Comparing the dials alone leaves out the rest of the knob.
        pairs.push_back ({ juce::String ("knob ") + id, rest.getDial().getBounds() + rest.getPosition(),
                           active.getDial().getBounds() + active.getPosition() });
    }

    Choice& choice (juce::Rectangle<int> bounds)
    {
        auto& c = place (std::make_unique<Choice> (tree, "dly_time"), bounds, {});
        c.setCaption (tr ("Echo time", "Temps d'\xc3\xa9" "cho"));
        return c;
    }

    Pill& pill (juce::Rectangle<int> bounds, const juce::String& text, const char* icon, const juce::String& caption)
    {
        auto& p = place (std::make_unique<Pill> (text), bounds, caption);
        p.icon = icon;
        return p;
    }

    PillSlider& pillSlider (juce::Rectangle<int> bounds, const juce::String& caption)
    {
        auto& s = place (std::make_unique<PillSlider>(), bounds, caption);
        s.setCaption (tr ("Output", "Sortie"));
        s.getProperties().set ("param", "sortie");
        // Gives the slider the parameter's range and current value, so the rest and active faces
        // show the same value.
        attachments.push_back (std::make_unique<Attachment> (tree, "sortie", s));
        s.onTypedValue = [] (const juce::String&) {};
        return s;
    }

    juce::TextButton& button (juce::Rectangle<int> bounds, const juce::String& text, const char* icon, const juce::String& caption)
    {
        auto& b = place (std::make_unique<juce::TextButton> (text), bounds, caption);
        if (icon != nullptr)
            b.getProperties().set ("icon", icon);
        return b;
    }

    juce::ToggleButton& toggle (juce::Rectangle<int> bounds, bool on, const juce::String& caption)
    {
        auto& t = place (std::make_unique<juce::ToggleButton> (tr ("Natural tone", "Son naturel")), bounds, caption);
        t.setToggleState (on, juce::dontSendNotification);
        return t;
    }

    juce::ComboBox& combo (juce::Rectangle<int> bounds, const juce::String& caption)
    {
        auto& box = place (std::make_unique<juce::ComboBox>(), bounds, caption);
        box.getProperties().set ("preset", true);
        // Item ids start at 1 because JUCE keeps 0 for nothing selected.
        box.addItem (tr ("Warm plate", "Plaque chaude"), 1);
        box.addItem (tr ("Dark echo", "\xc3\x89" "cho sombre"), 2);
        box.setSelectedId (1, juce::dontSendNotification);
        return box;
    }

    juce::Slider& lineSlider (juce::Rectangle<int> bounds, const juce::String& caption)
    {
        auto& s = place (std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox), bounds, caption);
        attachments.push_back (std::make_unique<Attachment> (tree, "mix", s));
        return s;
    }

    // Declared ahead of the widgets, so it is destroyed after them.
    LookAndFeel look;
    juce::AudioProcessorValueTreeState& tree;
    const bool french;
    juce::Array<juce::Rectangle<int>> plates;
    struct Caption
    {
        juce::Rectangle<int> area;
        juce::String text;
    };
    std::vector<Caption> captions;
    std::vector<std::unique_ptr<juce::Component>> widgets;
    std::vector<std::pair<juce::Button*, juce::Button::ButtonState>> buttonStates;
    std::vector<std::unique_ptr<Attachment>> attachments;
};

/** A processor whose controls sit away from their defaults, so every dial shows a lit band. */
std::unique_ptr<BrimletProcessor> makeProcessor()
{
    auto proc = std::make_unique<BrimletProcessor>();
    const struct
    {
        const char* id;
        float value;
    } values[] = { { "sortie", 6.0f }, { "rev_mix", 0.62f }, { "space_hp", 520.0f }, { "mix", 0.7f }, { "dly_time", 2.0f } };
    // Values are in the parameter's own units; setValueNotifyingHost() wants 0 to 1, hence the
    // conversion. An unknown id is skipped, which leaves the other controls unaffected.
    for (const auto& v : values)
        if (auto* p = proc->params->getParameter (v.id))
            p->setValueNotifyingHost (p->convertTo0to1 (v.value));
    return proc;
}

void setLanguage (const char* language)
{
    ::setenv ("TARVEN_LANG", language, 1);
}

} // namespace

int renderWidgetSheets (const juce::File& folder)
{
    const Fonts::Ref fontsUser;
    // The probe stays installed after the return; once the set is emptied at the end, it answers
    // false for any component.
    kit::hoverProbe() = &galleryHover;
    // One processor serves all the sheets, so the pictures differ by theme and language and not by
    // values.
    auto proc = makeProcessor();

    for (const char* language : languages)
    {
        setLanguage (language);
        for (int theme = 0; theme < numThemes; ++theme)
        {
            changeTheme (theme);
            // Drops the last sheet's addresses before the next constructor adds its own.
            hoveredComponents().clear();
            // The sheet lives only inside the lambda and is gone before the file is written; the
            // image keeps its own pixels.
            const auto image = [&] {
                Sheet sheet (*proc, pelto::Settings::french());
                return sheet.render();
            }();

            if (! sheet::writePng (sheet::windowSheetFile (folder, "gallery-widgets", theme, language), image))
                return 1;
        }
    }
    hoveredComponents().clear();
    return 0;
}

int checkWidgetSheets (const juce::File& folder)
{
    const Fonts::Ref fontsUser;
    auto proc = makeProcessor();
    // Built for its geometry and never painted. The English layout serves the French pictures too:
    // the tooltip, whose size follows its text, is in no pair.
    const auto layout = Sheet (*proc, false).pairs;

    bool ok = true;
    juce::Image images[numThemes][2];
    const bool loaded = sheet::loadEach (folder, "gallery-widgets", sheetWidth, sheetHeight, images,
                                         [&] (const juce::File& file, const juce::Image& image, int /*theme*/)
    {

        const int colours = distinctColours (image, image.getBounds());
        if (colours < 500)
        {
            std::cerr << file.getFullPathName() << ": looks blank (" << colours << " colours)\n";
            ok = false;
        }

        // Each widget shows something, and its hovered or pressed face differs from its rest.
        for (const auto& p : layout)
        {
            const double share = differingShare (image, p.rest, image, p.active);
            // Four colours or more tell a drawn widget from an empty area. The share of 0.002 asks
            // little: a pill of 110 x 36 = 3960 pixels needs 8 that differ.
            if (distinctColours (image, p.rest) < 4 || share < 0.002)
            {
                std::cerr << file.getFullPathName() << ": " << p.name << " looks the same at rest and active ("
                          << share * 100.0 << " % of pixels differ)\n";
                ok = false;
            }
        }
    });
    // Loading stops at the first bad file, so images may be partly empty and the comparison across
    // pictures is skipped.
    if (! loaded)
        return 1;

    // The call stands left of && so that its messages are printed even when an earlier check
    // failed.
    ok = sheet::themesAndLanguagesDiffer (images, "widgets", 0.002) && ok;

    return sheet::verdict (ok, "widgets");
}
} // namespace gallery
