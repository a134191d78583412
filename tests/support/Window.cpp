#include "tests/support/Window.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support
{
namespace
{
// JUCE sets up its X11 threading and error handling only for a standalone application, which it recognises
// by an application factory being set; the test binaries never run the factory.
juce::JUCEApplicationBase* noApplication()
{
    return nullptr;
}
const bool actsAsStandaloneApplication = (juce::JUCEApplicationBase::createInstance = &noApplication, true);

// One clock for every input of the binary: events keep moving forward across tests.
juce::int64 eventTime = 1'000'000;

// Takes the pointer, the screen's and JUCE's own, to the screen's far corner, where no window opens: a window
// shown next does not open under it and take a hover nobody gave it. A button still down from a component that
// went mid-drag comes up there and reaches nothing. A drag still under way is left alone.
void parkPointer (juce::ComponentPeer& peer)
{
    const auto corner =
        juce::Desktop::getInstance().getDisplays().getTotalBounds (false).getBottomRight() - juce::Point<int> (1, 1);
    juce::Desktop::setMousePosition (corner);
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    if (mouse.isDragging() && mouse.getComponentUnderMouse() != nullptr)
        return;
    eventTime += 20;
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer.globalToLocal (corner.toFloat()), {},
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           eventTime);
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

template <typename Visit>
void forEachPixel (const juce::Image& image, juce::Rectangle<int> area, Visit&& visit)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            visit (x, y, pixels.getPixelColour (x, y));
}
} // namespace

//==============================================================================
OnScreen::OnScreen (juce::Component& shown, juce::Point<int> topLeft) : window (shown), added (! shown.isOnDesktop())
{
    window.setTopLeftPosition (topLeft);
    if (added)
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    if (auto* peer = window.getPeer())
        parkPointer (*peer);
    window.setVisible (true);
    window.toFront (true);
    // The X server maps the window in its own time; focus only sticks once it has.
    pumpUntil (
        [this]
        {
            auto* peer = window.getPeer();
            if (peer != nullptr && ! peer->isFocused())
                peer->grabFocus();
            return peer != nullptr && peer->isFocused();
        });
}

OnScreen::~OnScreen()
{
    // Every window test leaves a picture of how its window ended, for a person to look at.
    if (! window.getLocalBounds().isEmpty())
        savePicture (snapshot (window), "end");
    window.setVisible (false);
    if (added)
        window.removeFromDesktop();
}

//==============================================================================
PeerInput::PeerInput (juce::Component& component) : target (component)
{
    eventTime += 10'000;
}

PeerInput::~PeerInput()
{
    juce::ModifierKeys::currentModifiers = {};
}

juce::ComponentPeer& PeerInput::peer() const
{
    auto* p = target.getPeer();
    if (p == nullptr)
        throw std::logic_error ("the component is not on screen");
    return *p;
}

void PeerInput::send (juce::Point<float> at, juce::ModifierKeys mods)
{
    auto& window = peer().getComponent();
    const auto inWindow = window.getLocalPoint (&target, at);
    const auto onScreen = target.localPointToGlobal (at);
    juce::Desktop::setMousePosition (onScreen.roundToInt());
    eventTime += 20;
    // JUCE takes the keyboard modifiers of mouse events from what it believes is held now.
    const auto held = mods.withoutMouseButtons().withFlags (buttons.getRawFlags());
    juce::ModifierKeys::currentModifiers = held;
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, held,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             eventTime);
}

void PeerInput::move (juce::Point<float> at, juce::ModifierKeys mods)
{
    send (at, mods);
}

void PeerInput::press (juce::Point<float> at, juce::ModifierKeys mods)
{
    send (at, mods); // JUCE sees where the button goes down before it goes down
    // The left button, unless the modifiers name another.
    buttons = mods.isAnyMouseButtonDown() ? mods.withOnlyMouseButtons()
                                          : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    send (at, mods);
}

void PeerInput::drag (juce::Point<float> to, juce::ModifierKeys mods)
{
    send (to, mods);
}

void PeerInput::release (juce::Point<float> at, juce::ModifierKeys mods)
{
    buttons = {};
    send (at, mods);
}

void PeerInput::click (juce::Point<float> at, juce::ModifierKeys mods)
{
    press (at, mods);
    release (at, mods);
}

void PeerInput::doubleClick (juce::Point<float> at, juce::ModifierKeys mods)
{
    click (at, mods);
    click (at, mods);
}

void PeerInput::wheel (juce::Point<float> at, float deltaY, juce::ModifierKeys mods, bool reversed)
{
    send (at, mods);
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = false;
    details.isInertial = false;
    eventTime += 20;
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                             peer().getComponent().getLocalPoint (&target, at), eventTime, details);
}

bool PeerInput::key (const juce::KeyPress& key)
{
    return peer().handleKeyPress (key);
}

void PeerInput::wait (int milliseconds)
{
    eventTime += milliseconds;
}

//==============================================================================
std::vector<juce::Component*> menus()
{
    return onDesktop<juce::Component> ("menu");
}

juce::StringArray rowsOf (juce::Component& menu)
{
    juce::StringArray rows;
    for (auto* row : menu.getChildren())
        if (auto* handler = row->getAccessibilityHandler())
            rows.add (handler->getTitle());
    return rows;
}

void pick (int steps, bool openSubmenu)
{
    ASSERT_FALSE (menus().empty());
    PeerInput keys (*menus().back());
    const juce::KeyPress move (steps > 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey);
    for (int i = 0; i < std::abs (steps); ++i)
        keys.key (move);
    keys.key (juce::KeyPress (openSubmenu ? juce::KeyPress::rightKey : juce::KeyPress::returnKey));
    pumpMessages();
}

void closeMenus()
{
    // A dismissed menu hides at once but is deleted on a later turn of the message loop: wait for that too, so
    // that no menu outlives the test and what its rows point at.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([] { return onDesktop<juce::Component> ("menu", true).empty(); });
}

//==============================================================================
namespace
{
class LeftBehind final : public ::testing::EmptyTestEventListener
{
    // Runs before the result printer's end of the test, so that a failure here fails the test that left it.
    void OnTestEnd (const ::testing::TestInfo&) override
    {
        auto& desktop = juce::Desktop::getInstance();
        juce::StringArray windows;
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* window = desktop.getComponent (i);
            windows.add (juce::String (typeid (*window).name()) + " \"" + window->getName() + "\""
                         + (window->isVisible() ? "" : " (hidden)"));
        }
        EXPECT_TRUE (windows.isEmpty()) << "windows left on the desktop: " << windows.joinIntoString (", ");
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "modal components left";
        EXPECT_EQ (juce::ModifierKeys::currentModifiers.getRawFlags(), 0) << "keys or buttons left held";
    }
};
} // namespace

void failTestsThatLeaveThingsBehind()
{
    ::testing::UnitTest::GetInstance()->listeners().Append (new LeftBehind());
}

//==============================================================================
juce::File artefactsFolder()
{
    const juce::File folder (REVERB_TEST_ARTEFACTS);
    folder.createDirectory();
    return folder;
}

juce::Image snapshot (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::File savePicture (const juce::Image& image, const juce::String& suffix)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto name =
        test != nullptr ? juce::String (test->test_suite_name()) + "." + test->name() : juce::String ("picture");
    if (suffix.isNotEmpty())
        name << "-" << suffix;
    const auto file = artefactsFolder().getChildFile (juce::File::createLegalFileName (name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum[4] = {};
    double count = 0.0;
    forEachPixel (image, area,
                  [&] (int, int, juce::Colour c)
                  {
                      sum[0] += c.getRed();
                      sum[1] += c.getGreen();
                      sum[2] += c.getBlue();
                      sum[3] += c.getAlpha();
                      count += 1.0;
                  });
    if (count == 0.0)
        return {};
    const auto channel = [&] (int i) { return static_cast<juce::uint8> (juce::roundToInt (sum[i] / count)); };
    return juce::Colour (channel (0), channel (1), channel (2), channel (3));
}

float shareNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int hits = 0, count = 0;
    forEachPixel (image, area,
                  [&] (int, int, juce::Colour c)
                  {
                      ++count;
                      hits += near (c, colour, tolerance) ? 1 : 0;
                  });
    return count > 0 ? static_cast<float> (hits) / static_cast<float> (count) : 0.0f;
}

juce::Rectangle<int> boundsOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    juce::Rectangle<int> found;
    bool any = false;
    forEachPixel (image, area,
                  [&] (int x, int y, juce::Colour c)
                  {
                      if (! near (c, colour, tolerance))
                          return;
                      const juce::Rectangle<int> pixel (x, y, 1, 1);
                      found = any ? found.getUnion (pixel) : pixel;
                      any = true;
                  });
    return found;
}

float shareChanged (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area, int tolerance)
{
    const juce::Image::BitmapData other (after, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (after.getBounds());
    int changed = 0, count = 0;
    forEachPixel (before, area,
                  [&] (int x, int y, juce::Colour c)
                  {
                      ++count;
                      changed += near (c, other.getPixelColour (x, y), tolerance) ? 0 : 1;
                  });
    return count > 0 ? static_cast<float> (changed) / static_cast<float> (count) : 0.0f;
}

juce::CallOutBox* awaitCallOut (juce::Component& window)
{
    juce::CallOutBox* box = nullptr;
    pumpUntil (
        [&]
        {
            for (auto* child : window.getChildren())
                if ((box = dynamic_cast<juce::CallOutBox*> (child)) != nullptr)
                    return true;
            return false;
        });
    return box;
}
} // namespace testing_support
