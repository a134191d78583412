#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// JUCE 7.0.5 lacks three things the standalone window and holder are written against; they are
// supplied here, in one place, with the interfaces later JUCE versions give them.
#define REVERB_JUCE_LACKS_SCOPED_UI (JUCE_VERSION < 0x070006)

#if REVERB_JUCE_LACKS_SCOPED_UI
namespace juce
{
class ScopedMessageBox;
}

namespace reverb::compat
{
juce::ScopedMessageBox showScopedMessageBoxAsync (const juce::MessageBoxOptions& options);
juce::ScopedMessageBox showConfirmationAsync (const juce::MessageBoxOptions& options, const juce::String& action,
                                              std::function<void()> onConfirm);
} // namespace reverb::compat

namespace juce
{
/** Handle of an alert: closing, replacing or destroying the handle dismisses the alert. */
class ScopedMessageBox
{
public:
    ScopedMessageBox() = default;
    ~ScopedMessageBox() noexcept;
    ScopedMessageBox (ScopedMessageBox&& other) noexcept;
    ScopedMessageBox& operator= (ScopedMessageBox&& other) noexcept;

    /** Dismisses the alert when it is still open. */
    void close();

private:
    friend ScopedMessageBox reverb::compat::showScopedMessageBoxAsync (const juce::MessageBoxOptions&);
    friend ScopedMessageBox reverb::compat::showConfirmationAsync (const juce::MessageBoxOptions&, const juce::String&,
                                                                   std::function<void()>);
    explicit ScopedMessageBox (Component* alert) noexcept;

    Component::SafePointer<Component> window; // the alert deletes itself when the user dismisses it
};

/** A constrainer that applies a wrapped constrainer to the area inside a border, so that a window's
    decorations are added around the limits of its content. */
class BorderedComponentBoundsConstrainer : public ComponentBoundsConstrainer
{
public:
    /** The constrainer of the wrapped content; null applies this constrainer's own limits. */
    virtual ComponentBoundsConstrainer* getWrappedConstrainer() const = 0;
    /** What lies around the wrapped content. */
    virtual BorderSize<int> getAdditionalBorder() const = 0;

    void checkBounds (Rectangle<int>& bounds, const Rectangle<int>& previousBounds, const Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom,
                      bool isStretchingRight) override;
};
} // namespace juce
#endif

namespace reverb::compat
{
/** A new alert window, not yet shown, whose text falls back to installed fonts for letters JUCE's fonts lack, and
    which takes the keyboard focus when its window comes up, with or without a window manager. */
juce::AlertWindow* newAlert (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                             juce::Component* associated);

/** Opens an alert asynchronously and returns its handle. */
juce::ScopedMessageBox showScopedMessageBoxAsync (const juce::MessageBoxOptions& options);

/** Asks before a step that cannot be taken back: the alert of `options` (without buttons of its own) with "Cancel"
    and then `action`. Cancel is the default: it has the keyboard focus, and Return and Escape press it. `onConfirm`
    runs only when `action` is pressed, never once the handle has closed the alert. Returns the handle. */
juce::ScopedMessageBox showConfirmationAsync (const juce::MessageBoxOptions& options, const juce::String& action,
                                              std::function<void()> onConfirm);

/** The processor's editor, made and registered as its active editor when it has none yet. */
juce::AudioProcessorEditor* createEditorAndMakeActive (juce::AudioProcessor& processor);
} // namespace reverb::compat
