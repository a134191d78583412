#include "appkit/JuceCompat.h"

#include "appkit/Fonts.h"

#if REVERB_JUCE_LACKS_SCOPED_UI
namespace juce
{
ScopedMessageBox::ScopedMessageBox (Component* alert) noexcept : window (alert) {}

ScopedMessageBox::~ScopedMessageBox() noexcept
{
    close();
}

ScopedMessageBox::ScopedMessageBox (ScopedMessageBox&& other) noexcept : window (other.window)
{
    other.window = nullptr;
}

ScopedMessageBox& ScopedMessageBox::operator= (ScopedMessageBox&& other) noexcept
{
    if (this != &other)
    {
        close();
        window = other.window;
        other.window = nullptr;
    }
    return *this;
}

void ScopedMessageBox::close()
{
    // A modal component may be deleted while it is modal: the modal manager drops it.
    window.deleteAndZero();
}

void BorderedComponentBoundsConstrainer::checkBounds (Rectangle<int>& bounds, const Rectangle<int>& previousBounds,
                                                      const Rectangle<int>& limits, bool isStretchingTop,
                                                      bool isStretchingLeft, bool isStretchingBottom,
                                                      bool isStretchingRight)
{
    auto* wrapped = getWrappedConstrainer();
    if (wrapped == nullptr)
    {
        ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                 isStretchingBottom, isStretchingRight);
        return;
    }

    // The wrapped constrainer sees the content's area; the border goes back on afterwards, and the edges
    // the user is not dragging stay where they were.
    const auto border = getAdditionalBorder();
    const auto requested = bounds;
    border.subtractFrom (bounds);
    wrapped->checkBounds (bounds, border.subtractedFrom (previousBounds), limits, isStretchingTop, isStretchingLeft,
                          isStretchingBottom, isStretchingRight);
    border.addTo (bounds);
    bounds = bounds.withPosition (requested.getPosition());

    if (isStretchingTop && ! isStretchingBottom)
        bounds = bounds.withBottomY (previousBounds.getBottom());
    if (! isStretchingTop && isStretchingBottom)
        bounds = bounds.withY (previousBounds.getY());
    if (isStretchingLeft && ! isStretchingRight)
        bounds = bounds.withRightX (previousBounds.getRight());
    if (! isStretchingLeft && isStretchingRight)
        bounds = bounds.withX (previousBounds.getX());
}
} // namespace juce
#endif

namespace reverb::compat
{
namespace
{
class Alert final : public juce::AlertWindow
{
public:
    Alert (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
           juce::Component* associated)
        : juce::AlertWindow (title, message, icon, associated)
    {
        setLookAndFeel (&vendrel::appkit::FallbackLook::shared());
    }

    ~Alert() override { setLookAndFeel (nullptr); }

    void broughtToFront() override
    {
        // A window manager maps the window in its own time, after the focus was asked for, and may not give it
        // the focus: the alert takes it once its window is up.
        if (isCurrentlyModal (false) && ! hasKeyboardFocus (true))
            grabKeyboardFocus();
    }
};
} // namespace

juce::AlertWindow* newAlert (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                             juce::Component* associated)
{
    return new Alert (title, message, icon, associated);
}

juce::ScopedMessageBox showScopedMessageBoxAsync (const juce::MessageBoxOptions& options)
{
#if REVERB_JUCE_LACKS_SCOPED_UI
    auto* alert =
        newAlert (options.getTitle(), options.getMessage(), options.getIconType(), options.getAssociatedComponent());
    const int buttons = options.getNumButtons();
    for (int i = 0; i < buttons; ++i)
        alert->addButton (options.getButtonText (i), i + 1,
                          i == 0 ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress(),
                          i == buttons - 1 ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress());
    alert->enterModalState (true, nullptr, true);
    return juce::ScopedMessageBox (alert);
#else
    return juce::AlertWindow::showScopedAsync (options, nullptr);
#endif
}

juce::ScopedMessageBox showConfirmationAsync (const juce::MessageBoxOptions& options, const juce::String& action,
                                              std::function<void()> onConfirm)
{
    auto confirmed = [confirm = std::move (onConfirm)] (int result)
    {
        if (result == 1 && confirm)
            confirm();
    };
#if REVERB_JUCE_LACKS_SCOPED_UI
    auto* alert =
        newAlert (options.getTitle(), options.getMessage(), options.getIconType(), options.getAssociatedComponent());
    // The leftmost button takes the keyboard focus, so Return reaches Cancel whichever way it is dispatched.
    alert->addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::returnKey),
                      juce::KeyPress (juce::KeyPress::escapeKey));
    alert->addButton (action, 1);
    alert->enterModalState (true, juce::ModalCallbackFunction::create (std::move (confirmed)), true);
    return juce::ScopedMessageBox (alert);
#else
    // Later JUCE keeps its own rule: Return on the first button (the action, answering 1), Escape on the last.
    return juce::AlertWindow::showScopedAsync (options.withButton (action).withButton (TRANS ("Cancel")),
                                               std::move (confirmed));
#endif
}

juce::AudioProcessorEditor* createEditorAndMakeActive (juce::AudioProcessor& processor)
{
#if REVERB_JUCE_LACKS_SCOPED_UI
    return processor.createEditorIfNeeded();
#else
    return processor.createEditorAndMakeActive();
#endif
}
} // namespace reverb::compat
