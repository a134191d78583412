#include "editor/ReverbEditor.h"

#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Xlib after every other header: its macros clash with JUCE's names; the one this file uses goes, as in JUCE.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress

// A still editor in a real window, a menu or a dialog opened over it and closed: what the screen shows where it
// was, with the pointer left where it is.
namespace reverb
{
namespace
{
using testing_support::pumpUntil;

/** What the X server shows on screen, read on a connection of the test's own. */
class Screen
{
public:
    Screen() : display (XOpenDisplay (nullptr)) {}
    ~Screen()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Screen (const Screen&) = delete;
    Screen& operator= (const Screen&) = delete;

    juce::Image read (juce::Rectangle<int> area) const
    {
        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        XImage* shot = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  static_cast<unsigned int> (area.getWidth()),
                                  static_cast<unsigned int> (area.getHeight()), AllPlanes, ZPixmap);
        if (shot == nullptr)
            return picture;
        const auto channel = [] (unsigned long pixel, unsigned long mask)
        { return static_cast<juce::uint8> ((pixel & mask) / (mask & (~mask + 1))); };
        juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (shot, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour (channel (pixel, shot->red_mask), channel (pixel, shot->green_mask),
                                                     channel (pixel, shot->blue_mask)));
            }
        XDestroyImage (shot);
        return picture;
    }

private:
    Display* display;
};

/** An editor on screen, ticked by the test and then left still: no tick, no signal, no pointer moving. */
struct StillEditor
{
    StillEditor()
    {
        editor->stopTimer();
        editor->clock = [this] { return now; };
        shown = std::make_unique<testing_support::OnScreen> (*editor);
        atlasReady = pumpUntil ([this] { return processor->atlas.atlas.ready.load(); });
        // The decay picture arrives and its scale glides to rest; each tick watches the window as X reports it.
        for (int i = 0; i < 150; ++i)
        {
            now += 1.0 / 30.0;
            editor->timerCallback();
            testing_support::pumpMessages();
        }
    }

    /** The share of an area of the screen (in screen coordinates, within the editor) that is not what the editor
        draws there. */
    float unlikeTheEditor (juce::Rectangle<int> area) const
    {
        const auto drawn = editor->createComponentSnapshot (area - editor->getScreenPosition());
        return testing_support::shareChanged (drawn, screen.read (area), drawn.getBounds());
    }

    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    testing::MenuKeys keys{ *processor };
    std::unique_ptr<ReverbEditor> editor = std::make_unique<ReverbEditor> (*processor);
    std::unique_ptr<testing_support::OnScreen> shown;
    Screen screen;
    double now = 100.0;
    bool atlasReady = false;
};

/** A dialog's content: one plain colour. */
struct Plain : juce::Component
{
    Plain()
    {
        setOpaque (true);
        setSize (420, 260);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::limegreen); }
};

/** The window a case opens over the editor, once it is shown; null while there is none. */
juce::Component* newestWindow (const juce::String& name)
{
    const auto windows = testing_support::onDesktop<juce::Component> (name);
    return windows.empty() ? nullptr : windows.back();
}
} // namespace

TEST (EditorUncoveredWindow, WhatAClosedMenuOrDialogUncoveredIsPaintedWithoutThePointerMoving)
{
    struct Case
    {
        const char* name;
        const char* windowName;
        std::function<void (StillEditor&)> open;
        std::function<void (juce::Component&)> close;
    };
    const Case cases[] = {
        { "the Options menu", "menu",
          [] (StillEditor& still)
          {
              auto& gear = still.editor->gear;
              testing_support::PeerInput (*still.editor)
                  .click (still.editor->getLocalArea (&gear, gear.getLocalBounds()).toFloat().getCentre());
          },
          [] (juce::Component&) { juce::PopupMenu::dismissAllActiveMenus(); } },
        { "a dialog", "Uncovering",
          [] (StillEditor& still)
          {
              juce::DialogWindow::LaunchOptions options;
              options.content.setOwned (new Plain());
              options.dialogTitle = "Uncovering";
              options.componentToCentreAround = still.editor.get();
              options.escapeKeyTriggersCloseButton = true;
              options.launchAsync();
          },
          // Escape goes the close button's way: the dialog hides, and is deleted on a later turn of the loop.
          [] (juce::Component& dialog)
          { testing_support::PeerInput (dialog).key (juce::KeyPress (juce::KeyPress::escapeKey)); } },
    };

    StillEditor still;
    ASSERT_TRUE (still.atlasReady);
    const auto editorArea = still.editor->getScreenBounds();
    ASSERT_TRUE (pumpUntil ([&] { return still.unlikeTheEditor (editorArea) < 0.001f; }))
        << "the screen never showed what the editor draws";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open (still);
        juce::Component* window = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (window = newestWindow (c.windowName)) != nullptr; }));
        const auto covered = window->getScreenBounds().getIntersection (editorArea);
        ASSERT_FALSE (covered.isEmpty());
        // Drawn over the editor first, so that what follows can tell it was there.
        ASSERT_TRUE (pumpUntil ([&] { return still.unlikeTheEditor (covered) > 0.5f; }));

        c.close (*window);
        // Hidden at once, deleted (its X window destroyed) on a later turn of the message loop.
        ASSERT_TRUE (
            pumpUntil ([&] { return testing_support::onDesktop<juce::Component> (c.windowName, true).empty(); }));
        EXPECT_TRUE (pumpUntil ([&] { return still.unlikeTheEditor (covered) < 0.001f; }))
            << "the screen still shows " << c.name << " over the editor";
        testing_support::savePicture (still.screen.read (editorArea),
                                      juce::String (c.name).replaceCharacter (' ', '-'));
    }
}
} // namespace reverb
