/*
 * Drives the standalone window, its plugin holder and the whole application on a real display, and
 * checks what a user would see or find saved. A typical test builds a holder on a local property
 * set, moves it into a window, acts through menus, mouse, keys or direct calls, and then runs the
 * message loop before it looks, because value changes, dialogs and menus arrive as messages. The
 * property set is shared by address, so it has to be declared before the window and outlive it.
 * Editor tests replace the editor's timer and clock with their own, so that delays pass only when
 * the test says so. Pictures are saved along the way.
 */
#include "standalone/StandaloneFilterWindow.h"

#include "editor/InputPickerActions.h"
#include "editor/ReverbEditor.h"
#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"
#include "standalone/StandaloneFilterApp.h"
#include "standalone/inputs/InputPickerHook.h"
#include "standalone/inputs/Picker.h"
#include "tests/standalone/FakeAudioDevice.h"
#include "tests/standalone/TestApp.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StateBlob.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

// These tests need a display: CTest runs them on a private virtual one.
namespace reverb::testing
{
namespace
{
using Window = juce::StandaloneFilterWindow;
using testing_support::pumpMessages;
using testing_support::pumpUntil;
using Holder = juce::StandalonePluginHolder;
using Bar = Window::MainContentComponent::NotificationArea;

std::unique_ptr<Holder> makeHolder (juce::PropertySet& settings)
{
    // The holder gets only the address of the caller's settings and is told not to own them, so
    // they must live longer than the holder and any window it moves into.
    return std::make_unique<Holder> (&settings, false, juce::String(), nullptr, juce::Array<Holder::PluginInOuts>(),
                                     false);
}

std::unique_ptr<Window> makeWindow (std::unique_ptr<Holder> holder)
{
    return std::make_unique<Window> ("Reverb", juce::Colours::darkgrey, std::move (holder));
}

std::unique_ptr<Window> makeWindow (juce::PropertySet& settings)
{
    return makeWindow (makeHolder (settings));
}

const Bar* barOf (Window& window)
{
    // Searches the direct children of the content component by type, and gives null when there is
    // no bar among them.
    for (auto* child : window.getContentComponent()->getChildren())
        if (auto* bar = dynamic_cast<const Bar*> (child))
            return bar;
    return nullptr;
}

// The first parameter moved away from its default marks the processor: a new one starts at the default.
void markProcessor (Holder& holder)
{
    auto* first = holder.processor->getParameters()[0];
    // Whichever side is chosen, the new value is at least 0.4 from the default: a default of 0.3
    // goes to 0.9, one of 0.7 goes to 0.1. The mark therefore cannot be mistaken for a default.
    first->setValueNotifyingHost (first->getDefaultValue() < 0.5f ? 0.9f : 0.1f);
}

bool isMarked (Holder& holder)
{
    const auto* first = holder.processor->getParameters()[0];
    return first->getValue() != first->getDefaultValue();
}

juce::Rectangle<int> userArea()
{
    // The part of the display that windows may use, without desktop panels, in the same
    // coordinates as window positions.
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

void forgetEditorSize()
{
    // These keys live in the settings shared by the process rather than in a test's own property
    // set, so a size saved by one test would otherwise shape the next test's editor.
    const juce::SharedResourcePointer<reverb::Settings> settings;
    settings->file->removeValue ("scale");
    settings->file->removeValue ("designWidth");
}

/** A window on screen whose editor ticks only when told, on a clock the test moves; the editor's size keys
    start and end fresh. */
struct SteppedEditor
{
    // The comma expression clears the size keys before makeWindow builds the editor, which would
    // otherwise open at a stored size. The members are initialised in their declared order: the
    // window needs the settings, and the editor reference needs the window. The cast throws if the
    // active editor is of another type.
    SteppedEditor()
        : window ((forgetEditorSize(), makeWindow (settings))), shown (*window),
          editor (*dynamic_cast<reverb::ReverbEditor*> (window->pluginHolder->processor->getActiveEditor()))
    {
        // Stopped first, so that no real tick comes between the test's own steps while messages
        // are pumped.
        editor.stopTimer();
        // The clock keeps the address of this object, which must therefore stay where it was
        // built.
        editor.clock = [this] { return now; };
        tick (0.03);
    }

    ~SteppedEditor() { forgetEditorSize(); }

    void tick (double seconds)
    {
        // Time moves before the callback runs, so the tick sees the new time: the constructor's
        // tick, for example, happens at 100.03.
        now += seconds;
        editor.timerCallback();
    }

    juce::PropertiesFile& sizeKeys() { return *editor.processor.settings->file; }

    juce::PropertySet settings;
    std::unique_ptr<Window> window;
    testing_support::OnScreen shown;
    reverb::ReverbEditor& editor;
    double now = 100.0;
};

juce::Component* findDesktopWindow (const juce::String& name)
{
    auto& desktop = juce::Desktop::getInstance();
    // Goes through the top-level windows and returns the first with this name. Null means that
    // none is open, which lets callers poll for a window's appearance as well as its
    // disappearance.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i)->getName() == name)
            return desktop.getComponent (i);
    return nullptr;
}
} // namespace

TEST (StandaloneFilterWindow, OptionsMenuOffersItsFourItems)
{
    struct Item
    {
        int id;
        const char* text; // empty for a separator
    };
    // The ids are what the menu later hands to handleMenuResult(). Separators carry 0, the value
    // JUCE also reports for a menu closed without a choice, so no real item may use it.
    constexpr Item expected[] = { { 1, "Audio/MIDI Settings..." }, { 0, "" }, { 2, "Save current state..." },
                                  { 3, "Load a saved state..." },  { 0, "" }, { 4, "Reset to default state" } };

    const auto menu = Window::createOptionsMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.text);
        // The iterator has to be advanced before an item is read, and a menu that is too short
        // ends the test here.
        ASSERT_TRUE (items.next());
        const auto& item = items.getItem();
        EXPECT_EQ (item.isSeparator, e.id == 0);
        EXPECT_EQ (item.itemID, e.id);
        EXPECT_EQ (item.text, juce::String (e.text));
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
    }
    // The loop alone would accept extra items after the expected ones.
    EXPECT_FALSE (items.next());

    // The Options button in the title bar opens it as soon as it is pressed.
    juce::PropertySet settings;
    const auto window = makeWindow (settings);
    const testing_support::OnScreen shown (*window, window->getPosition());
    juce::Component* options = nullptr;
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == "Options")
            options = button;
    ASSERT_NE (options, nullptr);
    testing_support::PeerInput input (*options);
    const auto centre = options->getLocalBounds().getCentre().toFloat();
    // Only the press is sent at this point: the menu has to appear while the button is still held
    // down.
    input.press (centre);
    ASSERT_TRUE (pumpUntil ([] { return findDesktopWindow ("menu") != nullptr; }));
    auto* shownMenu = findDesktopWindow ("menu");
    testing_support::savePicture (testing_support::snapshot (*shownMenu), "menu");
    EXPECT_EQ (shownMenu->getNumChildComponents(),
               static_cast<int> (std::size (expected))); // a row for each item and separator

    // The menu is closed before the mouse button comes up, so the release lands on the Options
    // button and cannot choose an item.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([] { return findDesktopWindow ("menu") == nullptr; }));
    input.release (centre);
}

TEST (StandaloneFilterWindow, MenuResultsRunTheirItemsAndIgnoreTheRest)
{
    juce::PropertySet settings;
    const auto window = makeWindow (settings);
    markProcessor (*window->pluginHolder);

    Window::menuCallback (4, nullptr); // the window has gone: nothing happens
    // 0 is the result of a menu dismissed without a choice, and 99 below belongs to no item. The
    // mark set above would be lost if either of them led to a reset.
    Window::menuCallback (0, window.get());
    window->handleMenuResult (99);
    EXPECT_TRUE (isMarked (*window->pluginHolder));

    Window::menuCallback (1, window.get());
    // The dialog opens through the message loop, so it is waited for rather than expected at once.
    ASSERT_TRUE (pumpUntil ([] { return findDesktopWindow ("Audio/MIDI Settings") != nullptr; }));
    auto* dialog = findDesktopWindow ("Audio/MIDI Settings");
    testing_support::savePicture (testing_support::snapshot (*dialog), "settings");
    // Closes the dialog directly, so that the reset that follows runs with none open.
    delete dialog;

    Window::menuCallback (4, window.get());
    EXPECT_FALSE (isMarked (*window->pluginHolder));
}

TEST (StandaloneFilterWindow, ResetBuildsANewProcessorAndEditorWhileTheDeviceRuns)
{
    using Picker = vendrel::appkit::standalone_inputs_held::StandaloneInputs::Picker;
    // Installed before the window exists, because building the window's editor is what should
    // create the picker checked below.
    reverb::installInputPicker();
    juce::PropertySet settings;
    // The input is muted unless the settings say otherwise, and a muted input would leave the new
    // processor with nothing to play at the end of the test.
    settings.setValue ("shouldMuteInput", false);
    auto holder = makeHolder (settings);
    holder->deviceManager.addAudioDeviceType (
        std::make_unique<testing_support::FakeAudioDeviceType> (std::map<juce::String, int>{ { "Fake", 2 } }));
    // Choosing the type makes the manager create and start its default device. The manager owns
    // that device; the pointer taken next is only borrowed.
    holder->deviceManager.setCurrentAudioDeviceType (testing_support::FakeAudioDevice::kTypeName, true);
    auto* device = dynamic_cast<testing_support::FakeAudioDevice*> (holder->deviceManager.getCurrentAudioDevice());
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (device->isPlaying());

    const auto window = makeWindow (std::move (holder));
    pumpMessages();
    auto& running = *window->pluginHolder;
    markProcessor (running);
    // Puts a "filterState" into the settings, without which the later check that the reset removes
    // it would prove nothing.
    running.savePluginState();
    // A safe pointer turns null when its component is deleted, so it shows that the old editor is
    // really gone, even if a new one should reuse its address.
    const juce::Component::SafePointer<juce::Component> oldEditor (running.processor->getActiveEditor());
    ASSERT_NE (oldEditor, nullptr);
    auto* const picker = Picker::instance;
    EXPECT_NE (picker, nullptr);
    // A device that was stopped and started again would also report that it is playing; only an
    // unchanged count shows that the processor was exchanged without interrupting it.
    const int startsBefore = device->starts;
    EXPECT_EQ (window->getName(), "Pelloway Reverb"); // the editor names the window it is put into

    window->resetToDefaultState();

    EXPECT_FALSE (settings.containsKey ("filterState"));
    EXPECT_FALSE (isMarked (running));
    EXPECT_EQ (oldEditor, nullptr); // deleted
    auto* editor = running.processor->getActiveEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), running.processor.get());
    EXPECT_EQ (editor->getParentComponent(), window->getContentComponent());
    EXPECT_EQ (window->getName(), "Pelloway Reverb");
    EXPECT_EQ (Picker::instance, picker); // the new editor found it and made none
    auto& reverbEditor = dynamic_cast<reverb::ReverbEditor&> (*editor);
    EXPECT_EQ (reverbEditor.header.productHeader.trailing[1].component, &reverbEditor.powerRun);
    EXPECT_EQ (running.deviceManager.getCurrentAudioDevice(), device);
    EXPECT_TRUE (device->isPlaying());
    EXPECT_EQ (device->starts, startsBefore);

    // The new processor plays through the running device.
    juce::AudioBuffer<float> input (2, 256), output (2, 256);
    // Overwritten by each block, so the check after the loop concerns the last block only. By then
    // 20 blocks of 256 samples, about 107 ms at 48 kHz, have gone through, which leaves the
    // processor time to produce output.
    float peak = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                input.setSample (c, i, (i % 64) < 32 ? 0.25f : -0.25f);
        device->render (input, output);
        peak = output.getMagnitude (0, 0, 256);
    }
    EXPECT_GT (peak, 1.0e-3f);
    testing_support::savePicture (testing_support::snapshot (*window));

    // The picker and the installed actions are process-wide and do not go with the window. They
    // are cleared here so that a later test in the same process starts without them.
    delete Picker::instance;
    reverb::InputPickerActions::installed() = {};
}

// The dialog's device selector works on the holder's device manager: it must go before the holder does, and
// with the processor it was opened for.
TEST (StandaloneFilterWindow, TheSettingsDialogGoesWithTheWindowAndWithAReset)
{
    // Each case receives the owning pointer itself, because one of them has to destroy the window
    // and the other has to keep it.
    const struct
    {
        const char* name;
        std::function<void (std::unique_ptr<Window>&)> end;
    } cases[] = {
        { "window destroyed", [] (std::unique_ptr<Window>& window) { window.reset(); } },
        { "reset", [] (std::unique_ptr<Window>& window) { window->resetToDefaultState(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::PropertySet settings;
        auto window = makeWindow (settings);
        window->pluginHolder->showAudioSettingsDialog();
        ASSERT_TRUE (pumpUntil ([] { return findDesktopWindow ("Audio/MIDI Settings") != nullptr; }));
        const juce::Component::SafePointer<juce::Component> dialog (findDesktopWindow ("Audio/MIDI Settings"));
        EXPECT_TRUE (dialog->isCurrentlyModal());

        c.end (window);
        // Checked before any message is pumped: the dialog has to be deleted within the call, not
        // by a message that arrives after the holder or processor has gone.
        EXPECT_EQ (dialog, nullptr);
        // The modal manager may still have messages to handle for the deleted dialog, so its count
        // is read only after they have been delivered.
        pumpMessages();
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}

TEST (StandaloneFilterWindow, PlacesItselfFromTheStoredPositionWithinTheDisplay)
{
    // The window's size, with the bar of the muted input.
    juce::PropertySet probeSettings;
    // The size is measured on a window with settings of its own, destroyed before the cases run,
    // so the position it stores cannot reach them.
    int width = 0, height = 0;
    {
        const auto probe = makeWindow (probeSettings);
        width = probe->getWidth();
        height = probe->getHeight();
        testing_support::savePicture (testing_support::snapshot (*probe));
    }
    const auto area = userArea();
    // The window has to be smaller than the display in both directions; otherwise the centred and
    // the edge positions would coincide and the cases could not be told apart.
    ASSERT_LT (width, area.getWidth());
    ASSERT_LT (height, area.getHeight());
    // On an area from 0 to 1280 and with a window 1000 wide, x is 640 - 500 = 140.
    const juce::Point<int> centred (area.getCentreX() - width / 2, area.getCentreY() - height / 2);

    struct Case
    {
        const char* name;
        int storedX, storedY; // -100: not stored
        juce::Point<int> expected;
    };
    // A window hanging over an edge is expected to move just far enough to be whole again. With a
    // right edge at 1280 and a width of 1000, a stored x of 780 becomes 280. Beyond the left and
    // top edges it lands on the area's corner.
    const Case cases[] = {
        { "nothing stored", -100, -100, centred },
        { "only y stored", -100, 40, centred },
        { "inside the display", area.getX() + 3, 40, { area.getX() + 3, 40 } }, // the editor nearly fills the width
        { "off the right and bottom edges",
          area.getRight() - width / 2,
          area.getBottom() - 10,
          { area.getRight() - width, area.getBottom() - height } },
        { "off the left and top edges", area.getX() - 500, area.getY() - 500, area.getTopLeft() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::PropertySet settings;
        // Both keys are written as soon as one is given, so "only y stored" really puts -100 into
        // windowX. The window is expected to take that as no position at all and centre itself in
        // both directions.
        if (c.storedX != -100 || c.storedY != -100)
        {
            settings.setValue ("windowX", c.storedX);
            settings.setValue ("windowY", c.storedY);
        }
        const auto window = makeWindow (settings);
        EXPECT_EQ (window->getPosition(), c.expected);
        EXPECT_EQ (window->getWidth(), width);
    }
}

TEST (StandaloneFilterWindow, MutedInputShowsTheBarAndTheWindowGrowsByIt)
{
    juce::PropertySet settings;
    const auto window = makeWindow (settings);
    pumpMessages();
    const auto* bar = barOf (*window);
    ASSERT_NE (bar, nullptr);
    EXPECT_TRUE (bar->isVisible()); // muted at first
    EXPECT_EQ (bar->getHeight(), 30);
    const int mutedHeight = window->getHeight();

    // The value tells its listeners through a message, so the bar and the window's height change
    // only once the messages have been pumped.
    window->pluginHolder->muteInputValue = false;
    pumpMessages();
    EXPECT_FALSE (bar->isVisible());
    // The window gives up exactly the bar's height, which leaves the editor its size.
    EXPECT_EQ (window->getHeight(), mutedHeight - 30);

    window->pluginHolder->muteInputValue = true;
    pumpMessages();
    EXPECT_TRUE (bar->isVisible());
    EXPECT_EQ (window->getHeight(), mutedHeight);
    testing_support::savePicture (testing_support::snapshot (*window));
}

TEST (StandaloneFilterWindow, NoBarWithoutAPossibleFeedbackLoop)
{
    juce::PropertySet settings;
    auto holder = makeHolder (settings);
    // Set before the window takes the holder, so the height measured next is already the one
    // without a bar.
    holder->feedbackPossible = false;
    const auto window = makeWindow (std::move (holder));
    const int height = window->getHeight();

    // The input starts out muted, so false comes first: both assignments are then real changes
    // that notify the window, whereas assigning true first would change nothing.
    for (const bool muted : { false, true })
    {
        window->pluginHolder->muteInputValue = muted;
        pumpMessages();
        EXPECT_FALSE (barOf (*window)->isVisible());
        EXPECT_EQ (window->getHeight(), height);
    }
    testing_support::savePicture (testing_support::snapshot (*window));
}

TEST (StandaloneFilterWindow, LeavesItsPositionAndTheHolderItsSetUpInTheSettings)
{
    juce::PropertySet settings;
    {
        const auto window = makeWindow (settings);
        window->setTopLeftPosition (120, 70);
        EXPECT_EQ (Holder::currentInstance, window->pluginHolder.get());
        testing_support::savePicture (testing_support::snapshot (*window));
    }
    EXPECT_EQ (settings.getIntValue ("windowX"), 120);
    EXPECT_EQ (settings.getIntValue ("windowY"), 70);
    EXPECT_TRUE (settings.containsKey ("shouldMuteInput"));
    EXPECT_FALSE (settings.containsKey ("filterState")); // only a close or a quit saves the state
    EXPECT_EQ (Holder::currentInstance, nullptr);
}

// The editor opens at 1280 x 600 when the screen has room for it with the window around it (the frame, the
// title bar and the muted input's bar); on a smaller screen it is as large as the screen allows, at the same
// canvas width. CTest runs it on the default screen of 1280 x 1024, where it does not fit, and on a larger one.
TEST (StandaloneFilterWindow, EditorFitsTheScreenWithTheWindowAroundIt)
{
    SteppedEditor stepped;
    auto& editor = stepped.editor;
    auto& window = stepped.window;
    const auto area = userArea();
    // What the window adds around the editor in each direction. It is taken from the live window,
    // so it includes the bar currently shown.
    const juce::Point<int> around (window->getWidth() - editor.getWidth(), window->getHeight() - editor.getHeight());

    EXPECT_TRUE (editor.placed);
    EXPECT_LE (window->getWidth(), area.getWidth());
    EXPECT_LE (window->getHeight(), area.getHeight());
    // The full size needs room for the surroundings too: on a screen 1280 wide, a single pixel of
    // frame is enough to take the other branch.
    if (area.getWidth() - around.x >= 1280 && area.getHeight() - around.y >= 600)
    {
        EXPECT_EQ (editor.getBounds().withZeroOrigin(), juce::Rectangle<int> (1280, 600));
    }
    else
    {
        EXPECT_LT (editor.getWidth(), 1280);
        // The editor keeps its proportions while it shrinks, so it stops at whichever limit it
        // meets first, and the other direction may have room left.
        EXPECT_TRUE (window->getWidth() == area.getWidth() || window->getHeight() == area.getHeight())
            << "the window fills the screen's width or height";
    }
    EXPECT_NEAR (editor.canvas.getWidth(), 1280, 1); // at a scale of 1, or rounded at one just below
    // Being fitted to the screen is not a choice of the user's, so it must not be queued for
    // saving.
    EXPECT_FALSE (editor.sizeDirty);
    testing_support::savePicture (testing_support::snapshot (*window));
}

TEST (StandaloneFilterWindow, EditorSavesABorderResizeHalfASecondLater)
{
    SteppedEditor stepped;
    auto& editor = stepped.editor;
    auto& window = stepped.window;
    const int height = editor.getHeight();

    testing_support::PeerInput input (*window);
    // Two pixels inside the lower edge, which falls on the window's resize border rather than on
    // the editor.
    const juce::Point<float> bottom (window->getWidth() / 2.0f, window->getHeight() - 2.0f);
    input.press (bottom);
    input.drag (bottom - juce::Point<float> (0, 50));
    input.release (bottom - juce::Point<float> (0, 50));
    // The rest of the test means nothing unless the drag really resized the editor by its 50
    // pixels.
    ASSERT_EQ (editor.getHeight(), height - 50);
    EXPECT_TRUE (editor.sizeDirty);
    EXPECT_FALSE (editor.mouseResize);

    // After 0.4 s the new size is still waiting; the next 0.1 s completes the half second and
    // writes it. The clock stood still during the drag, so the wait is counted from there.
    stepped.tick (0.4);
    EXPECT_FALSE (stepped.sizeKeys().containsKey ("scale"));
    stepped.tick (0.1);
    EXPECT_FALSE (editor.sizeDirty);
    // The scale is the height over 600, so 500 would give about 0.8333. It is worked out in float
    // and then widened, as the expected value must be too: a division in double would differ by
    // more than this comparison allows.
    EXPECT_DOUBLE_EQ (stepped.sizeKeys().getDoubleValue ("scale"),
                      static_cast<double> (static_cast<float> (height - 50) / 600.0f));
    EXPECT_EQ (stepped.sizeKeys().getIntValue ("designWidth"), editor.canvas.getWidth());
}

TEST (StandaloneFilterWindow, EditorZoomLeavesFullScreen)
{
    SteppedEditor stepped;
    auto& editor = stepped.editor;
    auto& window = stepped.window;

    window->setFullScreen (true);
    ASSERT_TRUE (window->isFullScreen());
    EXPECT_FALSE (editor.sizeDirty); // full screen is not the user's size
    // Twice the half second after which a resize by the user would have been saved.
    stepped.tick (1.0);
    EXPECT_FALSE (stepped.sizeKeys().containsKey ("scale"));

    // The editor learns of a full screen set on the window itself during a tick, and zoomTo() is
    // to be tried from that state.
    stepped.tick (0.03);
    ASSERT_TRUE (editor.fullScreenShown);
    editor.zoomTo (0.75);
    EXPECT_FALSE (window->isFullScreen());
    EXPECT_FALSE (editor.fullScreenShown);
    // 0.75 of the 600 pixels of design height. The scale is in the settings straight away, with no
    // tick in between, unlike after a drag of the border.
    EXPECT_EQ (editor.getHeight(), 450);
    EXPECT_DOUBLE_EQ (stepped.sizeKeys().getDoubleValue ("scale"), 0.75);
}

TEST (StandaloneFilterWindow, TheFullScreenGlyphFollowsTheWindowWhoeverChangesIt)
{
    SteppedEditor stepped;
    pumpMessages(); // the X server's answers to the window's showing, which would undo a full screen later
    auto& editor = stepped.editor;
    auto& window = stepped.window;
    // A reference, so the checks after each switch see the slots as they are then, not as they
    // were at the start.
    const auto& slots = editor.header.productHeader.trailing;
    EXPECT_EQ (slots[1].component, &editor.powerRun);
    EXPECT_TRUE (editor.inputButton.isShowing());
    EXPECT_TRUE (editor.power.isShowing());
    EXPECT_EQ (slots[3].component, &editor.gear);
    // A button counts as shown only if it occupies the third slot, is visible along with its
    // parents and has its full width; one left over in the layout or hidden fails.
    const auto shows = [&] (juce::Component& button)
    { return slots[2].component == &button && button.isShowing() && slots[2].width == 30; };
    ASSERT_TRUE (shows (editor.fullScreenButton));

    const auto click = [&] (juce::Component& button)
    {
        testing_support::PeerInput input (editor);
        // The mouse input works in the editor's coordinates, so the button's centre is converted
        // first, which also accounts for the editor's scale.
        input.click (editor.getLocalPoint (&button, button.getLocalBounds().getCentre().toFloat()));
        pumpMessages();
    };
    click (editor.fullScreenButton);
    EXPECT_TRUE (window->isFullScreen());
    // No tick has run since the click: a change made through the editor shows at once, while the
    // changes made on the window further down need a tick to be noticed.
    EXPECT_TRUE (editor.fullScreenShown);
    EXPECT_TRUE (shows (editor.leaveFullScreenButton));
    // The replaced button is taken out of its parent, not merely hidden.
    EXPECT_EQ (editor.fullScreenButton.getParentComponent(), nullptr);
    testing_support::savePicture (testing_support::snapshot (*window), "full");

    window->setFullScreen (false); // not through the editor
    stepped.tick (0.03);
    EXPECT_FALSE (editor.fullScreenShown);
    EXPECT_TRUE (shows (editor.fullScreenButton));

    window->setFullScreen (true);
    stepped.tick (0.03);
    EXPECT_TRUE (shows (editor.leaveFullScreenButton));
    click (editor.leaveFullScreenButton);
    EXPECT_FALSE (window->isFullScreen());
    EXPECT_TRUE (shows (editor.fullScreenButton));
}

TEST (StandaloneFilterWindow, EscapeLeavesFullScreenAndIsNotTakenOtherwise)
{
    SteppedEditor stepped;
    auto& editor = stepped.editor;
    auto& window = stepped.window;
    const juce::KeyPress escape (juce::KeyPress::escapeKey);

    // False means that the key was not used, so it stays available to whatever handles keys next.
    EXPECT_FALSE (editor.keyPressed (escape));
    EXPECT_FALSE (window->isFullScreen());

    window->setFullScreen (true);
    stepped.tick (0.03);
    ASSERT_TRUE (editor.fullScreenShown);
    // Only Escape without modifiers leaves full screen.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (window->isFullScreen());
    EXPECT_TRUE (editor.keyPressed (escape));
    EXPECT_FALSE (window->isFullScreen());
    EXPECT_FALSE (editor.fullScreenShown);
    EXPECT_EQ (editor.header.productHeader.trailing[2].component, &editor.fullScreenButton);
    EXPECT_FALSE (editor.keyPressed (escape));
}

// In full screen the editor keeps its aspect: it sits in the middle of the room below the bar, and the room
// around it is the editor's own background, not the window's, up to every edge of the screen.
TEST (StandaloneFilterWindow, FullScreenCentresTheEditorOnItsOwnBackground)
{
    SteppedEditor stepped;
    pumpMessages(); // the X server's answers to the window's showing, which would undo a full screen later
    auto& window = *stepped.window;
    window.setFullScreen (true);
    stepped.tick (0.03);
    ASSERT_TRUE (window.isFullScreen());

    const auto* bar = barOf (window);
    ASSERT_TRUE (bar->isVisible()); // muted at first
    // The area left for the editor: the content without the bar at its top.
    const auto room = window.getContentComponent()->getBounds().withTrimmedTop (bar->getHeight());
    const auto picture = testing_support::snapshot (window);
    testing_support::savePicture (picture, "full");

    // The editor's rows, as drawn: the first and the last that are not all background.
    const auto isBackground = [&] (int y) {
        return testing_support::shareNear (picture, { room.getX(), y, room.getWidth(), 1 }, reverb::theme::bg, 1)
               == 1.0f;
    };
    // Two scans move inwards from the room's edges. The limits on top and bottom stop them from
    // crossing if the picture shows nothing but background.
    int top = room.getY(), bottom = room.getBottom() - 1;
    while (top < bottom && isBackground (top))
        ++top;
    while (bottom > top && isBackground (bottom))
        --bottom;
    // Both are counts of whole rows. If the room spans rows 56 to 1023 and the drawn part 300 to
    // 779, there are 244 rows above, 244 below and 480 in the editor.
    const int above = top - room.getY(), below = room.getBottom() - 1 - bottom;
    EXPECT_GT (above, 100); // the editor is much wider than high: the screen leaves a band
    // An odd number of spare rows cannot be split evenly, hence the tolerance of one.
    EXPECT_NEAR (above, below, 1);
    EXPECT_EQ (bottom - top + 1, stepped.editor.getHeight());
    EXPECT_EQ (window.getLocalArea (&stepped.editor, stepped.editor.getLocalBounds()).getCentreX(), room.getCentreX());

    // No border: the title bar and the content reach the edges, where nothing of the window's own colour shows.
    const auto all = window.getLocalBounds();
    EXPECT_EQ (window.getContentComponent()->getBounds(), all.withTrimmedTop (window.getTitleBarHeight()));
    // Strips one pixel thick along each side; a leftover window border would show up there in the
    // window's own colour.
    const struct
    {
        const char* name;
        juce::Rectangle<int> line;
    } edges[] = {
        { "top", all.withHeight (1) },
        { "left", all.withWidth (1) },
        { "right", all.withTrimmedLeft (all.getWidth() - 1) },
        { "bottom", all.withTrimmedTop (all.getHeight() - 1) },
    };
    for (const auto& edge : edges)
        EXPECT_EQ (testing_support::shareNear (picture, edge.line, window.getBackgroundColour(), 8), 0.0f) << edge.name;
}

namespace
{
std::vector<juce::AlertWindow*> alerts()
{
    // Looked up afresh on every call, because the alerts open and close while the messages are
    // pumped.
    return testing_support::onDesktop<juce::AlertWindow> ("Error whilst loading");
}
} // namespace

// A file that is not a saved state reaches neither the processor nor "lastStateFile": an alert names it and
// says why. A saved state loads, and is remembered.
TEST (StandalonePluginHolder, LoadsOnlyASavedStateAndSaysWhyAnythingElseIsNot)
{
    juce::PropertySet settings;
    const auto holder = makeHolder (settings);
    const juce::TemporaryFile saved (".state");
    // The mark goes into the file, and then the processor is replaced by a new one at its
    // defaults. From here on, a marked processor can only mean that the saved state was loaded.
    markProcessor (*holder);
    holder->saveStateTo (saved.getFile());
    holder->deletePlugin();
    holder->createPlugin();
    const auto remembered = settings.getValue ("lastStateFile");
    ASSERT_EQ (remembered, saved.getFile().getFullPathName());

    juce::MemoryBlock noise;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    juce::Random random (46);
    for (int i = 0; i < 3000; ++i)
    {
        const auto byte = static_cast<juce::uint8> (random.nextInt (256));
        noise.append (&byte, 1);
    }

    struct Case
    {
        const char* name;                       // in a fresh folder, or a whole path
        std::optional<juce::MemoryBlock> bytes; // none: not written
        const char* why;
    };
    const Case cases[] = {
        { "noise.bin", noise, "\"noise.bin\" is not a state saved by Reverb, or it is damaged: nothing was loaded." },
        { "empty.state", juce::MemoryBlock(), "\"empty.state\" is empty: nothing was loaded." },
        { "other.state", testing_support::xmlContainerOf ("<OtherPlugin gain=\"0.5\"/>"),
          "\"other.state\" is not a state saved by Reverb, or it is damaged: nothing was loaded." },
        { "/proc/version", std::nullopt, "Couldn't read from the specified file!" }, // /proc reports no size
        { "missing.state", std::nullopt, "Couldn't read from the specified file!" },
    };

    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An absolute name replaces the folder altogether, which is how "/proc/version" reaches
        // the real file; the other names stay inside the folder.
        const auto file = folder.getFile().getChildFile (c.name);
        // An absent block and an empty one are different cases: the first leaves the file missing,
        // the second creates it with no content.
        if (c.bytes)
        {
            ASSERT_TRUE (c.bytes->isEmpty() ? file.create().wasOk() // no data would delete the file
                                            : file.replaceWithData (c.bytes->getData(), c.bytes->getSize()));
        }

        EXPECT_FALSE (holder->loadStateFrom (file));
        // The failure is returned at once, but its alert appears through the message loop.
        ASSERT_TRUE (pumpUntil ([] { return ! alerts().empty(); }));
        auto* alert = alerts().back();
        EXPECT_EQ (alert->getDescription(), "Error whilst loading. " + juce::String (c.why));
        // The names serve as picture names too, and one of them contains slashes.
        testing_support::savePicture (testing_support::snapshot (*alert), juce::File::createLegalFileName (c.name));
        EXPECT_FALSE (isMarked (*holder));
        EXPECT_EQ (settings.getValue ("lastStateFile"), remembered);

        testing_support::PeerInput (*alert).key (juce::KeyPress (juce::KeyPress::returnKey));
        // The alert has to be gone before the next case, which would otherwise find this one and
        // compare it with the wrong reason.
        ASSERT_TRUE (pumpUntil ([] { return alerts().empty(); }));
    }

    EXPECT_TRUE (holder->loadStateFrom (saved.getFile()));
    // Gives an alert that should not exist the chance to appear before its absence is checked.
    pumpMessages();
    EXPECT_TRUE (alerts().empty());
    EXPECT_TRUE (isMarked (*holder));
    EXPECT_EQ (settings.getValue ("lastStateFile"), saved.getFile().getFullPathName());
}

// Every way out saves the state, closes the dialogs, whose device selector works on the holder's device
// manager, and quits only once they have gone, before the window and the holder go.
TEST (StandaloneFilterApp, EveryWayOutClosesOpenDialogsSavesTheStateThenQuits)
{
    const struct
    {
        const char* name;
        std::function<void (testing_support::TestApp&)> take;
    } ways[] = {
        { "close button", [] (testing_support::TestApp& app) { app.mainWindow->closeButtonPressed(); } },
        { "quit request", [] (testing_support::TestApp& app) { app.systemRequestedQuit(); } },
        { "SIGINT", [] (testing_support::TestApp&) { std::raise (SIGINT); } },
        { "SIGTERM", [] (testing_support::TestApp&) { std::raise (SIGTERM); } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        testing_support::TestApp app;
        app.initialise ({});
        ASSERT_NE (app.mainWindow, nullptr);
        // With a display the window owns the holder, so the application's own pointer is empty.
        EXPECT_EQ (app.pluginHolder, nullptr);
        EXPECT_TRUE (app.mainWindow->isVisible());

        app.mainWindow->pluginHolder->showAudioSettingsDialog();
        auto& modal = *juce::ModalComponentManager::getInstance();
        ASSERT_TRUE (pumpUntil ([&] { return modal.getNumModalComponents() > 0; }));
        // Safe, because the dialog is expected to be deleted while the test still holds on to it.
        const juce::Component::SafePointer<juce::Component> dialog (modal.getModalComponent (0));
        testing_support::savePicture (testing_support::snapshot (*dialog), "settings");

        auto* settings = app.appProperties.getUserSettings();
        // Shows that the state found later was written on the way out and was not there before.
        EXPECT_FALSE (settings->containsKey ("filterState"));
        way.take (app);
        EXPECT_EQ (app.quits, 0); // waits for the dialog to go
        EXPECT_TRUE (pumpUntil ([&] { return app.quits > 0; }));
        EXPECT_EQ (dialog, nullptr);
        EXPECT_EQ (modal.getNumModalComponents(), 0);
        EXPECT_TRUE (settings->containsKey ("filterState"));
        EXPECT_EQ (app.quits, 1);

        app.shutdown();
        EXPECT_EQ (app.mainWindow, nullptr);
        // Read back from the disk after the shutdown, since values that exist only in memory would
        // be lost when the application ends.
        const auto saved = juce::parseXML (settings->getFile());
        ASSERT_NE (saved, nullptr);
        // The properties file keeps each value in an element of its own, with the key in its
        // "name" attribute.
        for (const char* key : { "filterState", "shouldMuteInput", "windowX", "windowY" })
            EXPECT_NE (saved->getChildByAttribute ("name", key), nullptr) << key;
    }
}
} // namespace reverb::testing
