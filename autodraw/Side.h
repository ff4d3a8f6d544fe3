#pragma once

#include "autodraw/Drawer.h"
#include "autodraw/Handle.h"
#include "autodraw/LaneEditor.h"
#include "core/NumberText.h"
#include "core/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

namespace tarven::autodraw
{
/** The automation views of one window: the edge tab on the panel, the drawer
    the shell shows right of the panel, and their wiring into the window. The
    last member of the editor, so it goes first when the window closes. */
struct Side
{
    explicit Side (BrimletProcessor& owner);
    ~Side();

    /** Wires the views into a finished shell: the drawer becomes the shell's
        side drawer, the tab goes on the panel's right edge (the panel being
        panelWidth design units wide, the drawer drawerWidth), and the drawer
        opens if the state or TARVEN_AUTO_DRAWER says so. */
    template <class Editor>
    void attach (Editor& editor, juce::Component& panel, int panelWidth, int drawerWidth)
    {
        handle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        handle.startTimer (100);

        editor.sideDrawer.component = &drawer;
        editor.sideDrawer.width = drawerWidth;
        editor.addChildComponent (drawer);
        detach = [&editor] { editor.sideDrawer = {}; };

        handle.setBounds (panelWidth - 21, 140, 18, 548);

        handle.drawerOpen = pelto::NumberText::toFlag (processor.params->state.getProperty ("auto_drawer"), false);
        if (! handle.drawerOpen)
            handle.drawerOpen = juce::SystemStats::getEnvironmentVariable ("TARVEN_AUTO_DRAWER", {}).isNotEmpty();

        handle.onClick = [this, &editor] {
            handle.drawerOpen = ! handle.drawerOpen;
            processor.params->state.setProperty ("auto_drawer", handle.drawerOpen, nullptr);
            handle.repaint();
            fitWindow (editor);
        };

        panel.addAndMakeVisible (handle);
        handle.toFront (false);
        panel.addChildComponent (laneEditor);

        drawer.list.onOpen = [this] (int lane, double from, double to) { openEditor (lane, from, to); };

        fitWindow (editor);
    }

    /** Shows the timeline editor over the whole panel on a lane (-1: none)
        between two beats, the lane's row scrolled into view. */
    void openEditor (int lane, double from, double to);

    BrimletProcessor& processor;
    Handle handle;
    Drawer drawer;
    LaneEditor laneEditor;

private:
    /** Shows or hides the drawer as the tab wants it; the window grows or
        shrinks by the drawer at the panel's current scale. */
    template <class Editor>
    void fitWindow (Editor& editor)
    {
        auto& side = editor.sideDrawer;
        if (side.component == nullptr || handle.drawerOpen == side.visible)
            return;

        const int h = editor.getHeight();
        const float scale = (float) h / (float) editor.baseHeight;
        side.visible = handle.drawerOpen;
        side.component->setVisible (side.visible);
        editor.applyLimits();
        const int w = (int) std::round (scale * (float) (editor.baseWidth + editor.openSideWidth()));
        editor.wantedSize = { w, h };
        editor.setOwnBounds (editor.wantedSize);
    }

    std::function<void()> detach; // forgets the drawer in the shell before it goes

    JUCE_DECLARE_NON_COPYABLE (Side)
};
} // namespace tarven::autodraw
