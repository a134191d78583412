#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace testing_support
{
/** The default look, counting the pictures a window's peer paints: it asks the look for a renderer once for each. */
struct CountingLook : juce::LookAndFeel_V4
{
    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& image,
                                                                          juce::Point<int> origin,
                                                                          const juce::RectangleList<int>& clip) override
    {
        ++pictures;
        return juce::LookAndFeel_V4::createGraphicsContext (image, origin, clip);
    }

    int pictures = 0;
};

/** Shows a component as a real top-level window for as long as it lives, focused, and takes it off again: one
    already on the desktop (a DocumentWindow) is only shown and hidden. The pointer is taken off every window
    first, so that the window opens with nothing hovered and no button held. On leaving it saves a picture of the
    window named after the running test, suffixed "end". For tests on a private display (with_xvfb.sh). */
class OnScreen
{
public:
    explicit OnScreen (juce::Component& window, juce::Point<int> topLeft = { 40, 40 });
    ~OnScreen();

    OnScreen (const OnScreen&) = delete;
    OnScreen& operator= (const OnScreen&) = delete;

private:
    juce::Component& window;
    bool added; // put on the desktop here
};

/** Mouse, wheel and keys sent through a window's peer, so that JUCE's own dispatch runs the hit tests, drags,
    modifiers and double-clicks. Positions are in the coordinates of the component given; every event
    carries an explicit time, 20 ms after the one before (a new input starts well apart from the last). The
    desktop's pointer is moved along, so that hover checks agree with the events. */
class PeerInput
{
public:
    explicit PeerInput (juce::Component& component);
    /** Lets go of every modifier key still held, so that the next test starts with none. */
    ~PeerInput();

    PeerInput (const PeerInput&) = delete;
    PeerInput& operator= (const PeerInput&) = delete;

    void move (juce::Point<float> at, juce::ModifierKeys mods = {});
    /** Presses the left button, or the button the modifiers name (rightButtonModifier for a right-click). */
    void press (juce::Point<float> at, juce::ModifierKeys mods = {});
    void drag (juce::Point<float> to, juce::ModifierKeys mods = {});
    void release (juce::Point<float> at, juce::ModifierKeys mods = {});
    void click (juce::Point<float> at, juce::ModifierKeys mods = {});
    void doubleClick (juce::Point<float> at, juce::ModifierKeys mods = {});
    /** One wheel notch of deltaY (JUCE's units, 1 = one full notch upward). */
    void wheel (juce::Point<float> at, float deltaY, juce::ModifierKeys mods = {}, bool reversed = false);
    /** Whether a component took the key. */
    bool key (const juce::KeyPress& key);
    /** Lets time pass between two events, e.g. to keep two clicks from counting as a double-click. */
    void wait (int milliseconds);

private:
    void send (juce::Point<float> at, juce::ModifierKeys mods);
    juce::ComponentPeer& peer() const;

    juce::Component& target;
    juce::ModifierKeys buttons; // held now
};

/** The visible windows on the desktop of a kind (popup menus, alert windows), of one name when given, newest last;
    hidden ones too when asked. */
template <typename Kind>
std::vector<Kind*> onDesktop (const juce::String& name = {}, bool hiddenToo = false)
{
    std::vector<Kind*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = dynamic_cast<Kind*> (desktop.getComponent (i)))
            if ((hiddenToo || c->isVisible()) && (name.isEmpty() || c->getName() == name))
                found.push_back (c);
    return found;
}

/** The popup menus on screen, newest last. */
std::vector<juce::Component*> menus();

/** The texts of a menu window's rows, as its accessibility tells them. */
juce::StringArray rowsOf (juce::Component& menu);

/** In the newest menu, moves `steps` selectable rows down (up when negative), then opens that row's submenu or
    picks it. */
void pick (int steps, bool openSubmenu = false);

/** Dismisses every popup menu and waits until none is left, hidden or not. */
void closeMenus();

/** Fails each test that ends with a window (popup menus, dialogs and tooltips included), a modal component, or a
    key or mouse button held: a binary whose tests must pass in any order and in one process calls it once before
    its tests run. */
void failTestsThatLeaveThingsBehind();

/** Where window tests leave their pictures: test-artefacts/ in the build tree, created on first use. */
juce::File artefactsFolder();

/** What the component draws, with its children, at its own size (or scaled). */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

/** Saves the picture as a PNG named after the running test, plus a suffix when given; returns the file. */
juce::File savePicture (const juce::Image& image, const juce::String& suffix = {});

/** The mean colour of the pixels of an area, alpha included. */
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area);

/** The share (0..1) of an area's pixels within tolerance of a colour in each of red, green and blue. */
float shareNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24);

/** The smallest rectangle holding every pixel of an area within tolerance of a colour; empty when none. */
juce::Rectangle<int> boundsOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                               int tolerance = 24);

/** The share (0..1) of an area's pixels that differ between two pictures of one size by more than tolerance. */
float shareChanged (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area, int tolerance = 8);

/** The call-out box that opens over a window in its own time (JUCE launches them asynchronously); null when none
    came within ten seconds. */
juce::CallOutBox* awaitCallOut (juce::Component& window);
} // namespace testing_support
