/*
 * Puts the processor's editor in a desktop window and keeps editor, content and window sizes in
 * step. A size change from the window travels down through the content's resized() to the editor;
 * one from the editor comes back through componentMovedOrResized(), and the keepEditorSize flag
 * stops the two from answering each other. The window owns the holder, whose processor the editor
 * works on, so the content must be cleared before the processor goes. The mute bar follows a Value
 * shared with the holder. Menu items and the bar's button pass to the holder, apart from the
 * reset, which the window carries out itself.
 */
#include "standalone/StandaloneFilterWindow.h"

#include "editor/Theme.h"

namespace juce
{
namespace
{
constexpr int kNoPosition = -100; // "windowX" or "windowY" holding this means no stored position
} // namespace

//==============================================================================
ComponentBoundsConstrainer* StandaloneFilterWindow::DecoratorConstrainer::getWrappedConstrainer() const
{
    // Null means that the editor imposes no limits. This is the answer while the content is being
    // built or after it was cleared, because the window has this constrainer before it has
    // content.
    if (contentComponent == nullptr || contentComponent->editor == nullptr)
        return nullptr;
    return contentComponent->editor->getConstrainer();
}

BorderSize<int> StandaloneFilterWindow::DecoratorConstrainer::getAdditionalBorder() const
{
    if (contentComponent == nullptr)
        return {};

    // Adds up what surrounds the editor: the native frame if the peer reports one, the window's
    // own border with its title bar, and the mute bar. While the bar shows, an editor with a
    // minimum height of 400 needs 430 of content, so the top border grows by 30.
    auto& window = contentComponent->owner;
    BorderSize<int> frame;
    if (auto* peer = window.getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;

    const int bar = contentComponent->showNotification ? MainContentComponent::NotificationArea::height : 0;
    return frame.addedTo (window.getContentComponentBorder()).addedTo (BorderSize<int> (bar, 0, 0, 0));
}

//==============================================================================
StandaloneFilterWindow::MainContentComponent::NotificationArea::NotificationArea (
    Button::Listener* settingsButtonListener)
    : notification ("notification", "Audio input is muted to avoid feedback loop"), settingsButton ("Settings...")
{
    // Opaque is a promise that paint() covers every pixel: it fills the bottom line first and then
    // all that is left above it.
    setOpaque (true);
    notification.setColour (Label::textColourId, Colours::black);
    settingsButton.addListener (settingsButtonListener);
    addAndMakeVisible (notification);
    addAndMakeVisible (settingsButton);
}

void StandaloneFilterWindow::MainContentComponent::NotificationArea::paint (Graphics& g)
{
    auto area = getLocalBounds();
    g.setColour (Colours::darkgoldenrod);
    g.fillRect (area.removeFromBottom (1));
    g.setColour (Colours::lightgoldenrodyellow);
    g.fillRect (area);
}

void StandaloneFilterWindow::MainContentComponent::NotificationArea::resized()
{
    // A bar of 800 by 30 leaves 790 by 20 here: the button takes the 70 on the right and the label
    // the other 720.
    auto area = getLocalBounds().reduced (5);
    settingsButton.setBounds (area.removeFromRight (70));
    notification.setBounds (area);
}

//==============================================================================
StandaloneFilterWindow::MainContentComponent::MainContentComponent (StandaloneFilterWindow& window)
    : owner (window), notification (this)
{
    setOpaque (true);
    auto& holder = *owner.pluginHolder;
    auto& processor = *holder.processor;
    // While the editor is built, it may make the input picker, which installs itself into the holder.
    editor.reset (processor.hasEditor() ? reverb::compat::createEditorAndMakeActive (processor)
                                        : new GenericAudioProcessorEditor (processor));
    // Shares the holder's value instead of copying it, so a toggle in the settings dialog arrives
    // here too.
    inputMutedValue.referTo (holder.muteInputValue);

    if (editor != nullptr)
    {
        // The editor got its size before anyone listened, so the callback is run once by hand to
        // give the content its first size.
        editor->addComponentListener (this);
        componentMovedOrResized (*editor, false, true);
        addAndMakeVisible (editor.get());
    }

    addChildComponent (notification);
    // Without both an input and an output there is no loop to warn of: no listener is added and
    // the bar stays hidden.
    if (holder.feedbackPossible)
    {
        inputMutedValue.addListener (this);
        showNotification = (bool) inputMutedValue.getValue();
    }

    notification.setVisible (showNotification);
    // The first fit ran before showNotification was known; this one adds the bar's height if it
    // shows.
    if (editor != nullptr)
        fitToEditor();
}

StandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    if (editor == nullptr)
        return;
    // Stops the callbacks first, then tells the processor that its active editor is going, and
    // only then deletes it. The processor must still exist here, so the content has to be cleared
    // before deletePlugin() or the holder's end.
    editor->removeComponentListener (this);
    if (auto* processor = owner.pluginHolder->processor.get())
        processor->editorBeingDeleted (editor.get());
    editor = nullptr;
}

void StandaloneFilterWindow::MainContentComponent::fitToEditor()
{
    // Measured in the content's coordinates, which takes in the editor's transform: an editor of
    // 800 by 500 scaled by 1.5 with the bar showing gives 1200 by 780.
    const auto editorArea = getLocalArea (editor.get(), editor->getLocalBounds());
    setSize (editorArea.getWidth(), editorArea.getHeight() + (showNotification ? NotificationArea::height : 0));
}

// Where the editor keeps its aspect in a window of another shape (full screen), the room around it looks like
// the editor's own background.
void StandaloneFilterWindow::MainContentComponent::paint (Graphics& g)
{
    g.fillAll (reverb::theme::bg);
}

Rectangle<int> StandaloneFilterWindow::MainContentComponent::editorArea() const
{
    return getLocalBounds().withTrimmedTop (showNotification ? NotificationArea::height : 0);
}

void StandaloneFilterWindow::MainContentComponent::resized()
{
    if (showNotification)
        notification.setBounds (getLocalBounds().removeFromTop (NotificationArea::height));
    if (editor == nullptr)
        return;

    // The editor takes what its constrainer allows of the room, in its own coordinates, and is then placed.
    if (! keepEditorSize)
        editor->setBoundsConstrained (editor->getLocalArea (this, editorArea().toFloat())
                                          .withPosition (editor->getPosition().toFloat())
                                          .toNearestInt());
    // Also needed when the size was kept: the bar coming or going moves the editor's place.
    centreEditor();
}

void StandaloneFilterWindow::MainContentComponent::centreEditor()
{
    // For an area of 1000 by 700 starting at y = 30 and an editor shown at 800 by 500, the room is
    // 200 by 200 and the top-left (100, 130). At a scale of 2 that becomes the position (50, 65)
    // in the editor's untransformed coordinates. The jmax keeps a larger editor from getting a
    // negative offset.
    const auto area = editorArea();
    const auto shown = getLocalArea (editor.get(), editor->getLocalBounds());
    const Point<int> room (jmax (0, area.getWidth() - shown.getWidth()),
                           jmax (0, area.getHeight() - shown.getHeight()));
    // The editor may be scaled: its position goes through its own transform so that it stays aligned.
    const auto topLeft = (area.getTopLeft() + room / 2).toFloat().transformedBy (editor->getTransform().inverted());
    editor->setTopLeftPosition (topLeft.roundToInt());
}

void StandaloneFilterWindow::MainContentComponent::valueChanged (Value& value)
{
    // The content grows or shrinks by the bar's 30 pixels, so the editor keeps its size and only
    // moves.
    showNotification = (bool) value.getValue();
    notification.setVisible (showNotification);
    if (editor != nullptr)
        fitToEditor();
}

void StandaloneFilterWindow::MainContentComponent::buttonClicked (Button*)
{
    owner.pluginHolder->showAudioSettingsDialog();
}

// The editor resized itself: the content follows it, without resizing it back. In full screen the window
// keeps the screen and the editor sits in its middle at the size its constrainer allows.
void StandaloneFilterWindow::MainContentComponent::componentMovedOrResized (Component&, bool, bool)
{
    // Holds for this call and restores the old value on return. Meanwhile resized() only centres
    // the editor; otherwise it would set the size that the editor has just chosen for itself.
    // Centring may move the editor and call back here, but the second pass finds nothing left to
    // change.
    const ScopedValueSetter<bool> following (keepEditorSize, true);
    if (editor == nullptr)
        return;
    if (owner.isFullScreen())
        centreEditor();
    else
        fitToEditor();
}

//==============================================================================
StandaloneFilterWindow::StandaloneFilterWindow (const String& title, Colour backgroundColour,
                                                std::unique_ptr<StandalonePluginHolder> holder)
    : DocumentWindow (title, backgroundColour, DocumentWindow::minimiseButton | DocumentWindow::closeButton),
      pluginHolder (std::move (holder)), optionsButton ("Options")
{
    setConstrainer (&decoratorConstrainer);
    setTitleBarButtonsRequired (DocumentWindow::minimiseButton | DocumentWindow::closeButton, false);

    // On the window itself, not on the content: it sits in the title bar.
    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);

    // Sizes the window to the editor, and initialBounds() reads that size, so this has to come
    // before the window is placed.
    updateContent();
    // Resizable first: the border it adds is part of the size that is placed.
    if (auto* editor = pluginHolder->processor->getActiveEditor())
        setResizable (editor->isResizable(), false);
    setBoundsConstrained (initialBounds());
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    // Only the position is stored; the size comes from the editor each time.
    if (auto* settings = pluginHolder->settings.get())
    {
        settings->setValue ("windowX", getX());
        settings->setValue ("windowY", getY());
    }

    // The order matters: the audio callback lets go of the processor, the constrainer forgets the
    // content, the editor is deleted while its processor lives, and the holder goes last.
    pluginHolder->player.setProcessor (nullptr);
    decoratorConstrainer.setMainContentComponent (nullptr);
    clearContentComponent();
    pluginHolder = nullptr;
}

Rectangle<int> StandaloneFilterWindow::initialBounds() const
{
    const int width = getWidth();
    const int height = getHeight();
    const auto& displays = Desktop::getInstance().getDisplays();
    const auto* primary = displays.getPrimaryDisplay();
    if (primary == nullptr)
        return { 0, 0, width, height };

    if (auto* settings = pluginHolder->settings.get())
    {
        const int x = settings->getIntValue ("windowX", kNoPosition);
        const int y = settings->getIntValue ("windowY", kNoPosition);
        // Both coordinates must be stored, or the window is centred.
        if (x != kNoPosition && y != kNoPosition)
            if (const auto* display = displays.getDisplayForRect ({ x, y, width, height }))
            {
                // On a display with a user area of 1920 by 1080 at the origin, a window 800 wide
                // stored at x = 1500 moves to 1120. If it is 2000 wide, the upper limit would be
                // -80; the jmax raises it to 0, so the left edge stays on the display.
                const auto area = display->userArea;
                return { jlimit (area.getX(), jmax (area.getX(), area.getRight() - width), x),
                         jlimit (area.getY(), jmax (area.getY(), area.getBottom() - height), y), width, height };
            }
    }

    // An 800 by 600 window in an area of 1920 by 1080 lands at (560, 240).
    const auto area = primary->userArea;
    return { area.getCentreX() - width / 2, area.getCentreY() - height / 2, width, height };
}

void StandaloneFilterWindow::updateContent()
{
    // The window takes ownership in setContentOwned(), while the constrainer keeps a plain
    // pointer. That pointer must therefore be set to null before each clearContentComponent().
    auto* content = new MainContentComponent (*this);
    decoratorConstrainer.setMainContentComponent (content);
    setContentOwned (content, true);
}

void StandaloneFilterWindow::resized()
{
    DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

BorderSize<int> StandaloneFilterWindow::getBorderThickness()
{
    return isFullScreen() ? BorderSize<int>() : DocumentWindow::getBorderThickness();
}

// Quitting goes one way, which saves the state and closes open dialogs before the holder goes.
void StandaloneFilterWindow::closeButtonPressed()
{
    if (auto* app = JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void StandaloneFilterWindow::resetToDefaultState()
{
    // Same order as in the destructor: player, constrainer, editor, then processor. The device
    // manager is not touched.
    auto& holder = *pluginHolder;
    holder.player.setProcessor (nullptr);
    decoratorConstrainer.setMainContentComponent (nullptr);
    clearContentComponent();
    holder.deletePlugin();
    // Drops the stored state as well, so that a later start does not bring back what was just
    // reset.
    if (auto* settings = holder.settings.get())
        settings->removeValue ("filterState");

    // The player gets the new processor last, once its editor has been built.
    holder.createPlugin();
    updateContent();
    holder.player.setProcessor (holder.processor.get());
}

//==============================================================================
PopupMenu StandaloneFilterWindow::createOptionsMenu()
{
    PopupMenu menu;
    // The ids are the cases of handleMenuResult(); change both together.
    menu.addItem (1, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (2, TRANS ("Save current state..."));
    menu.addItem (3, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (4, TRANS ("Reset to default state"));
    return menu;
}

void StandaloneFilterWindow::buttonClicked (Button*)
{
    createOptionsMenu().showMenuAsync (PopupMenu::Options().withTargetComponent (&optionsButton),
                                       ModalCallbackFunction::forComponent (menuCallback, this));
}

void StandaloneFilterWindow::menuCallback (int result, StandaloneFilterWindow* window)
{
    // A menu dismissed without a choice gives 0.
    if (window != nullptr && result != 0)
        window->handleMenuResult (result);
}

void StandaloneFilterWindow::handleMenuResult (int result)
{
    switch (result)
    {
        case 1:
            pluginHolder->showAudioSettingsDialog();
            break;
        case 2:
            pluginHolder->askUserToSaveState ({});
            break;
        case 3:
            pluginHolder->askUserToLoadState ({});
            break;
        case 4:
            resetToDefaultState();
            break;
        default:
            break;
    }
}
} // namespace juce
