#include "appkit/XVisibility.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

// What X reports of a real window on a private display without a window manager.
namespace vendrel::appkit
{
namespace
{
// Opaque, as an application's window is: X lets a window with an alpha channel cover nothing.
struct Plain : juce::Component
{
    Plain()
    {
        setOpaque (true);
        setSize (300, 200);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

/** A plain window on screen, watched from the start. */
struct Watched
{
    Watched() { sight.watch (window.getPeer()->getNativeHandle()); }

    Plain window;
    testing_support::OnScreen screen{ window, { 100, 100 } };
    XVisibility sight;
};
} // namespace

TEST (XVisibilityWindow, AWindowUnmappedBehindJucesBackIsNotVisibleUntilMappedAgain)
{
    Watched w;
    auto& sight = w.sight;
    EXPECT_TRUE (sight.visible());

    // The peer's own unmapping leaves the component visible as far as JUCE is concerned.
    w.window.getPeer()->setVisible (false);
    EXPECT_TRUE (w.window.isVisible());
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! sight.visible(); }));
    w.window.getPeer()->setVisible (true);
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return sight.visible(); }));
}

TEST (XVisibilityWindow, AWindowCoveredWhollyByAnotherIsNotVisible)
{
    Watched w;
    auto& sight = w.sight;
    ASSERT_TRUE (sight.visible());

    Plain cover;
    cover.setSize (400, 300);
    {
        testing_support::OnScreen over (cover, { 50, 50 });
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! sight.visible(); }));
        cover.setTopLeftPosition (500, 50); // half of it uncovered
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return sight.visible(); }));
    }
}

TEST (XVisibilityWindow, NothingWatchedCountsAsVisible)
{
    XVisibility sight;
    EXPECT_TRUE (sight.visible());
    sight.watch (nullptr);
    EXPECT_TRUE (sight.visible());
}
} // namespace vendrel::appkit
