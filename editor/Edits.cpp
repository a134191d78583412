#include "editor/Edits.h"

#include "appkit/Brand.h"
#include "editor/Theme.h"

#include <cmath>

namespace reverb::ui
{
namespace
{
constexpr float kWheelStep = 0.02f;
constexpr float kFineWheelStep = 0.002f;
constexpr float kFineDrag = 0.1f; // Shift's share of the drag speed

// A press outside the field leaves it as Escape does. JUCE would keep the keyboard focus in the field when the
// press lands on a component that takes none (the graph, a column's background), so the next keys would still
// type into it; the field listens to every press instead.
class Typer final : public juce::TextEditor
{
public:
    explicit Typer (juce::TextEditor::Listener& listener) : owner (listener)
    {
        addListener (&owner);
        juce::Desktop::getInstance().addGlobalMouseListener (&presses);
    }

    ~Typer() override { stopWatching(); }

    // A closed field is hidden, and waits for its deletion without listening.
    void visibilityChanged() override
    {
        if (! isVisible())
            stopWatching();
    }

private:
    struct Presses final : juce::MouseListener
    {
        explicit Presses (Typer& field) : typer (field) {}

        void mouseDown (const juce::MouseEvent& e) override
        {
            const auto* pressed = e.eventComponent;
            if (e.mouseDownTime != typer.openedBy && pressed != &typer && ! typer.isParentOf (pressed))
                typer.owner.textEditorEscapeKeyPressed (typer);
        }

        Typer& typer;
    };

    void stopWatching()
    {
        if (watching)
            juce::Desktop::getInstance().removeGlobalMouseListener (&presses);
        watching = false;
    }

    juce::TextEditor::Listener& owner;
    // The press that opens the field reaches the listeners of every press too, after the control's own handling.
    const juce::Time openedBy = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
    Presses presses{ *this };
    bool watching = true;
};
} // namespace

float wheelStep (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return 0.0f;
    const float direction = (wheel.deltaY > 0.0f) != wheel.isReversed ? 1.0f : -1.0f;
    return direction * (e.mods.isShiftDown() ? kFineWheelStep : kWheelStep);
}

void dragTo (params::Handle& handle, const juce::MouseEvent& e, float span, float& startValue, float& startY,
             bool& fine)
{
    if (e.mods.isShiftDown() != fine)
    {
        fine = e.mods.isShiftDown();
        startValue = handle.param->getValue();
        startY = e.position.y;
    }
    const float value = startValue - (e.position.y - startY) / span * (fine ? kFineDrag : 1.0f);
    handle.param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

void setInGesture (params::Handle& handle, float value)
{
    handle.begin();
    handle.param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
    handle.end();
}

void resetInGesture (params::Handle& handle)
{
    // Through the plain value, so that a stepped parameter lands on one of its steps.
    auto* p = handle.param;
    setInGesture (handle, p->convertTo0to1 (p->convertFrom0to1 (p->getDefaultValue())));
}

void setFromText (params::Handle& handle, const juce::String& text)
{
    auto* p = handle.param;
    const auto typed = params::typedValue (*p, text);
    if (! typed)
        return;
    // Through the plain value, so that a stepped parameter lands on one of its steps.
    const float plain = p->convertFrom0to1 (*typed);
    if (std::isfinite (plain))
        setInGesture (handle, p->convertTo0to1 (plain));
}

std::unique_ptr<juce::TextEditor> makeTyper (const params::Handle& handle, float fontPx, juce::Colour outline,
                                             juce::TextEditor::Listener& owner)
{
    auto typer = std::make_unique<Typer> (owner);
    typer->setFont (vendrel::appkit::brand::textFont (fontPx));
    typer->setJustification (juce::Justification::centred);
    typer->setColour (juce::TextEditor::backgroundColourId, theme::bg);
    typer->setColour (juce::TextEditor::textColourId, theme::text);
    typer->setColour (juce::TextEditor::outlineColourId, outline);
    typer->setColour (juce::TextEditor::focusedOutlineColourId, outline);
    typer->setText (theme::bareValue (handle.param->getCurrentValueAsText()), false);
    typer->selectAll();
    return typer;
}

void closeTyper (std::unique_ptr<juce::TextEditor>& typer, juce::TextEditor::Listener& listener, juce::Component& owner)
{
    if (typer == nullptr)
        return;
    typer->removeListener (&listener);
    // The keys the editor answers (play, undo, registers) work again at once, without a click.
    if (typer->hasKeyboardFocus (true))
        if (auto* editor = typer->findParentComponentOfClass<juce::AudioProcessorEditor>())
            editor->grabKeyboardFocus();
    typer->setVisible (false);
    // The field may be in one of its own callbacks: it goes once they have returned.
    juce::MessageManager::callAsync (
        [closed = std::shared_ptr<juce::TextEditor> (std::move (typer)),
         safe = juce::Component::SafePointer (&owner)]() mutable
        {
            closed.reset();
            if (safe != nullptr)
                safe->repaint();
        });
}
} // namespace reverb::ui
