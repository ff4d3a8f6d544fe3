#pragma once

#include "core/NumberText.h"
#include "core/ProcessorBase.h"
#include "core/Settings.h"
#include "editor/HostParamMenu.h"
#include "editor/Splash.h"
#include "ui/LookAndFeel.h"
#include "ui/MenuOpener.h"
#include "ui/Themes.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace pelto::ui
{
/** The plug-in window: a panel of fixed design size scaled into the window,
    with the window's look, the intro splash over it, the host's parameter
    menu on every control, the window-size menu on the corner resizer, the
    tooltips and a watcher that keeps the theme in step with every other window.
    It decides the window size: the zoom stored in the plug-in state, the
    resize limits and aspect ratio, an optional drawer right of the panel, and
    it pushes back sizes a host imposes (a few times; a host that insists gets
    its size). PanelType is a frame (`Panel`) built from the processor. */
template <class PanelType>
class ScaledEditor : public juce::AudioProcessorEditor
{
public:
    /** A component laid out right of the panel at the panel's scale. */
    struct SideDrawer
    {
        juce::Component* component = nullptr; // not owned
        int width = 0;                         // design units
        bool visible = false;
    };

    /** Right-click on the corner resizer: the window-size menu. */
    struct ZoomMenu : juce::MouseListener
    {
        ScaledEditor* editor = nullptr;

        void mouseDown (const juce::MouseEvent& e) override
        {
            if (editor == nullptr || ! e.mods.isPopupMenu())
                return;
            const auto p = e.getEventRelativeTo (editor).getPosition();
            if (p.x > editor->getWidth() - 28 && p.y > editor->getHeight() - 28)
                editor->showZoomMenu();
        }
    };

    /** Every 500 ms: follows a theme change written to the settings file by any
        window of any process, and re-colours this window once per change. */
    struct ThemeWatch : juce::Timer
    {
        ScaledEditor* owner = nullptr;
        int seenVersion = themeVersion();

        void timerCallback() override
        {
            pollTheme();
            if (themeVersion() != seenVersion && owner != nullptr)
            {
                seenVersion = themeVersion();
                owner->lookAndFeel.refreshColours();
                owner->sendLookAndFeelChange();
                owner->repaint();
            }
        }
    };

    static constexpr float baseScale = 0.8f, minZoom = 0.7f, maxZoom = 1.8f;
    static constexpr int zoomLevels[6] { 70, 85, 100, 120, 145, 170 };

    /** Sizes a host imposes are pushed back at most this many times within
        pushBackWindowMs; after that the host's size is accepted. */
    static constexpr int maxPushBacks = 3;
    static constexpr juce::uint32 pushBackWindowMs = 1000;

    ScaledEditor (ProcessorBase& p, int designWidth, int designHeight)
        : juce::AudioProcessorEditor (p), processor (p), baseWidth (designWidth), baseHeight (designHeight),
          panel (p), productName (takeSplashState (p)), splash (productName, p.splashDone)
    {
        tooltipWindow.setName ("tooltip");
        tooltipWindow.setAlwaysOnTop (true);
        tooltipWindow.setOpaque (true);

        const float z = storedZoom();

        setLookAndFeel (&lookAndFeel);
        setWantsKeyboardFocus (true);

        addAndMakeVisible (panel);
        addChildComponent (splash); // above the panel, shown when it is to play
        hostParamMenu.state = processor.params.get();
        hostParamMenu.editor = this;

        themeWatch.owner = this;
        themeWatch.startTimer (500);

        addMouseListener (&hostParamMenu, true);
        zoomMenu.editor = this;
        addMouseListener (&zoomMenu, true);

        setResizable (false, true);
        applyLimits();

        ready = true;
        wantedSize = { (int) std::round (800.0f * z), (int) std::round (624.0f * z) };
        setOwnBounds (wantedSize);
    }

    ~ScaledEditor() override
    {
        if (processor.splashDone && processor.params != nullptr)
            processor.params->state.setProperty ("splash_done", true, nullptr);
        themeWatch.stopTimer();
        removeMouseListener (&hostParamMenu);
        removeMouseListener (&zoomMenu);
        setLookAndFeel (nullptr);
    }

    bool keyPressed (const juce::KeyPress&) override { return false; }
    bool keyStateChanged (bool) override { return false; }

    void resized() override
    {
        const juce::Point<int> size { getWidth(), getHeight() };
        if (! resizing && wantedSize.x > 0 && size != wantedSize)
        {
            if (probes().cornerHeld (resizableCorner.get()))
                wantedSize = size;
            else if (pushBackAllowed())
                juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ScaledEditor> (this)] {
                    if (auto* editor = safe.getComponent(); editor != nullptr && editor->currentSize() != editor->wantedSize)
                        editor->setOwnBounds (editor->wantedSize);
                });
            else
                acceptHostSize();
        }

        const int a = wantedSize.x > 0 ? wantedSize.x : getWidth();
        const float scale = (float) a / (float) (baseWidth + openSideWidth());
        zoom = scale / baseScale;

        const auto transform = juce::AffineTransform::scale (scale);
        panel.setTransform (transform);
        panel.setBounds (0, 0, baseWidth, baseHeight);
        if (sideDrawer.component != nullptr)
        {
            sideDrawer.component->setTransform (transform);
            sideDrawer.component->setBounds (baseWidth, 0, sideDrawer.width, baseHeight);
        }
        splash.setBounds (0, 0, getWidth(), getHeight());

        const auto zoomText = juce::String (juce::roundToInt (zoom * 100.0f)) + "%";
        auto& zoomButton = panel.controls.zoomButton;
        if (zoomButton.getButtonText() != zoomText)
        {
            zoomButton.setButtonText (zoomText);
            zoomButton.repaint();
        }

        if (ready && processor.params != nullptr)
            processor.params->state.setProperty ("uiZoom", (double) zoom, nullptr);
    }

    /** Resize limits and aspect ratio from the design size and the open drawer. */
    void applyLimits()
    {
        const int side = openSideWidth();
        const float width = (float) (baseWidth + side), height = (float) baseHeight;
        setResizeLimits ((int) (width * baseScale * minZoom), (int) (height * baseScale * minZoom),
                         (int) (width * baseScale * maxZoom), (int) (height * baseScale * maxZoom));
        if (auto* c = getConstrainer())
            c->setFixedAspectRatio (juce::jmax (0.0, (double) (baseWidth + side) / (double) baseHeight));
    }

    /** The window-size menu as it opens now. */
    juce::PopupMenu zoomMenuItems() const
    {
        juce::PopupMenu menu;
        menu.addSectionHeader (Settings::french() ? juce::String::fromUTF8 ("Taille de la fen\xc3\xaatre")
                                                  : juce::String ("Window size"));
        for (int i = 0; i < 6; ++i)
            menu.addItem (i + 1, juce::String (zoomLevels[i]) + " %", true,
                          std::abs (zoom * 100.0f - (float) zoomLevels[i]) < 2.0f);
        return menu;
    }

    void showZoomMenu()
    {
        MenuOpener::show (zoomMenuItems(), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                          [safe = juce::Component::SafePointer<ScaledEditor> (this)] (int id) {
                              if (auto* editor = safe.getComponent())
                                  editor->zoomChosen (id);
                          });
    }

    /** A choice of the window-size menu; 0 (dismissed) does nothing. */
    void zoomChosen (int id)
    {
        if (id < 1 || id > 6)
            return;
        const float level = (float) zoomLevels[id - 1];
        const float w = (float) (baseWidth + openSideWidth()) * baseScale * level / 100.0f;
        const float h = level / 100.0f * (float) baseHeight * baseScale;
        wantedSize = { (int) std::round (w), (int) std::round (h) };
        setOwnBounds (wantedSize);
    }

    /** Sets the window to size at its current position, not seen as a host resize. */
    void setOwnBounds (juce::Point<int> size)
    {
        const bool was = resizing;
        resizing = true;
        setBounds (getX(), getY(), size.x, size.y);
        resizing = was;
    }

    juce::Point<int> currentSize() const { return { getWidth(), getHeight() }; }
    int openSideWidth() const { return sideDrawer.visible ? sideDrawer.width : 0; }

    /** What the shell reads of the outside world; tests replace them. */
    struct Probes
    {
        bool (*cornerHeld) (const juce::Component* corner); // a mouse button is down on the corner resizer
        juce::uint32 (*now)();
    };
    static Probes& probes()
    {
        static Probes p {
            [] (const juce::Component* corner) { return corner != nullptr && corner->isMouseButtonDown(); },
            [] { return juce::Time::getMillisecondCounter(); },
        };
        return p;
    }

    SideDrawer sideDrawer;
    juce::Point<int> wantedSize;  // the window size last asked for; width 0: none yet
    bool resizing = false;        // the shell itself is changing the bounds
    ProcessorBase& processor;
    const int baseWidth, baseHeight;
    float zoom = 1.0f;
    bool ready = false;
    LookAndFeel lookAndFeel;
    PanelType panel;
    const juce::String productName;
    Splash splash;
    HostParamMenu hostParamMenu;
    ZoomMenu zoomMenu;
    juce::TooltipWindow tooltipWindow { this, 400 };
    ThemeWatch themeWatch;

    int pushBacks = 0;                // host sizes pushed back in the current window
    juce::uint32 pushBackStart = 0;   // when that window began

private:
    /** Reads "splash_done" before setting it, so a fresh instance still plays
        its splash once; the product name for the splash. */
    static juce::String takeSplashState (ProcessorBase& p)
    {
        if (p.params != nullptr)
        {
            auto& state = p.params->state;
            if (pelto::NumberText::toFlag (state.getProperty ("splash_done"), false))
                p.splashDone = true;
            state.setProperty ("splash_done", true, nullptr);
        }
        return p.getName();
    }

    /** "uiZoom" within the zoom range; absent, unreadable or not finite is 1. */
    float storedZoom() const
    {
        double z = 1.0;
        if (processor.params != nullptr)
        {
            z = pelto::NumberText::toNumber (processor.params->state.getProperty ("uiZoom"), 1.0);
        }
        if (! std::isfinite (z))
            z = 1.0;
        return juce::jlimit (minZoom, maxZoom, (float) z);
    }

    bool pushBackAllowed()
    {
        const auto t = probes().now();
        if (pushBacks == 0 || t - pushBackStart > pushBackWindowMs)
        {
            pushBackStart = t;
            pushBacks = 0;
        }
        return ++pushBacks <= maxPushBacks;
    }

    /** A host that keeps imposing its size gets it: the window is left as the
        host set it and the scale follows its width, kept within the limits.
        Nothing is resized back, so the exchange ends here. */
    void acceptHostSize()
    {
        juce::Point<int> size { getWidth(), getHeight() };
        if (auto* c = getConstrainer())
            size = { juce::jlimit (c->getMinimumWidth(), c->getMaximumWidth(), size.x),
                     juce::jlimit (c->getMinimumHeight(), c->getMaximumHeight(), size.y) };
        wantedSize = size;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledEditor)
};
} // namespace pelto::ui
