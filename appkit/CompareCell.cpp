/*
 * Draws two history arrows beside a row of lettered registers and turns mouse gestures on them
 * into calls on the owner's functions. State flows one way: setModel copies the owner's model into
 * the buttons, while a click, a menu click or a drop calls a function in actions and changes no
 * selection or content itself. A drag carries its source letter as a tagged string, which the
 * target letter parses back to an index before it takes the drop. The cell is also the drag
 * container that its letters look up when a drag starts.
 */
#include "appkit/CompareCell.h"

#include <algorithm>
#include <cmath>

namespace vendrel::appkit::chrome
{
namespace
{
// Marks a drag as coming from a letter. dragTag writes it and registerOf tests for it, so the two
// must share it.
const juce::String kTagPrefix ("vendrel.appkit.chrome/register:");

// Must not exceed the eight entries of CompareModel::hasContent, which setModel indexes by
// register.
constexpr int kMaxRegisters = 8;
constexpr int kDragThresholdPx = 7;
constexpr int kArrowWidth = 22;
constexpr int kLetterWidth = 26;
constexpr int kLettersX = 56;
constexpr int kInsetY = 5;
constexpr float kCorner = 4.0f;

// Ctrl counts here on every platform. The three mouse handlers share this test so that they agree
// on which clicks bypass the button.
bool isPopupClick (const juce::MouseEvent& e)
{
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown();
}

/** The register a drag description names, or nothing for a foreign drag. */
std::optional<int> registerOf (const juce::var& description)
{
    const auto text = description.toString();
    if (! text.startsWith (kTagPrefix))
        return std::nullopt;
    const auto digits = text.substring (kTagPrefix.length());
    // Three digits at most keep the result within 0 to 999. The prefix followed by 2 gives 2; the
    // prefix alone, or with a sign or letter after it, gives nothing.
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 3)
        return std::nullopt;
    return digits.getIntValue();
}

// Insets all four sides, with the size floored at zero for a tiny button. A 26 px wide letter
// inset by 1.5 starts at 1.5 and is 23 wide, so a 1.5 px stroke centred on that edge stays inside
// the bounds.
juce::Rectangle<float> inner (juce::Rectangle<float> b, float by)
{
    return { b.getX() + by, b.getY() + by, std::max (0.0f, b.getWidth() - 2 * by),
             std::max (0.0f, b.getHeight() - 2 * by) };
}

void fillHover (juce::Graphics& g, juce::Rectangle<float> bounds, const ChromeTheme& theme, bool pressed)
{
    g.setColour (theme.text.withAlpha (pressed ? 0.16f : 0.08f));
    g.fillRoundedRectangle (inner (bounds, 1.0f), kCorner);
}
} // namespace

namespace detail
{
HistoryArrowButton::HistoryArrowButton (const ChromeTheme& chromeTheme, bool redo)
    : juce::TextButton (redo ? "Redo" : "Undo"), theme (chromeTheme), isRedo (redo)
{
}

HistoryArrowButton::~HistoryArrowButton() = default;

void HistoryArrowButton::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    const auto bounds = getLocalBounds().toFloat();
    if ((hovered || pressed) && isEnabled())
        fillHover (g, bounds, theme, pressed);

    const auto c = bounds.getCentre();
    // The radius follows the shorter side: a 22 by 20 button gives 5.2 px. The angles are radians
    // clockwise from twelve o'clock, so the arc sweeps 3.4 radians, about 195 degrees, and ends at
    // the upper right.
    const float r = 0.26f * std::min (bounds.getWidth(), bounds.getHeight());
    constexpr float from = -2.4f;
    constexpr float to = 1.0f;

    juce::Path arc;
    arc.addCentredArc (c.x, c.y, r, r, 0.0f, from, to, true);

    // The arc's end point, with y growing downwards. There `along` is the clockwise tangent and
    // `across` points at the centre, so the triangle sits astride the stroke and points onward.
    const juce::Point<float> e (c.x + r * std::sin (to), c.y - r * std::cos (to));
    const juce::Point<float> along (std::cos (to), std::sin (to));
    const juce::Point<float> across (-std::sin (to), std::cos (to));
    juce::Path head;
    head.addTriangle (e + along * (0.85f * r), e + across * (0.55f * r), e - across * (0.55f * r));

    if (! isRedo)
    {
        // Flipping about the button's centre keeps the arrow in place. Arc and head need the same
        // transform or they would come apart.
        const auto mirror = juce::AffineTransform::scale (-1.0f, 1.0f, c.x, c.y);
        arc.applyTransform (mirror);
        head.applyTransform (mirror);
    }

    g.setColour ((hovered ? theme.text : theme.textDim).withAlpha (isEnabled() ? 1.0f : 0.35f));
    g.strokePath (arc, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (head);
}
} // namespace detail

RegisterButton::RegisterButton (const ChromeTheme& chromeTheme, int registerIndex)
    : juce::TextButton (juce::String::charToString (static_cast<juce::juce_wchar> ('A' + registerIndex))),
      theme (chromeTheme), index (registerIndex)
{
}

RegisterButton::~RegisterButton() = default;

juce::String RegisterButton::dragTag (int registerIndex)
{
    return kTagPrefix + juce::String (registerIndex);
}

void RegisterButton::mouseDown (const juce::MouseEvent& e)
{
    // Returning without the base call leaves the button unpressed, so the click cannot also select
    // the register.
    if (isPopupClick (e))
    {
        if (onMenu)
            onMenu();
        return;
    }
    juce::TextButton::mouseDown (e);
}

void RegisterButton::mouseDrag (const juce::MouseEvent& e)
{
    // A menu click never presses the button, so its drags must not either.
    if (dragging || isPopupClick (e))
        return;

    // With no container, or below the threshold, the movement stays an ordinary button drag and
    // the release can still click.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (e.getDistanceFromDragStart() >= kDragThresholdPx && container != nullptr)
    {
        dragging = true;
        // Drops the pressed look here, because mouseUp keeps the end of this gesture from the base
        // class.
        setState (juce::Button::buttonNormal);
        container->startDragging (dragTag (index), this, juce::ScaledImage(), false);
        return;
    }
    juce::TextButton::mouseDrag (e);
}

void RegisterButton::mouseUp (const juce::MouseEvent& e)
{
    // Tested before the popup check so that the flag is cleared even if Ctrl is down at the
    // release. Left set, it would make mouseDrag ignore later drags.
    if (dragging)
    {
        dragging = false;
        return;
    }
    if (isPopupClick (e))
        return;
    juce::TextButton::mouseUp (e);
}

void RegisterButton::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    const auto bounds = getLocalBounds().toFloat();
    const bool selected = getToggleState();

    if (selected)
    {
        g.setColour (theme.accent.withAlpha (pressed ? 0.7f : 1.0f));
        g.drawRoundedRectangle (inner (bounds, 1.5f), kCorner, 1.5f);
    }
    else if (hovered || pressed)
    {
        fillHover (g, bounds, theme, pressed);
    }

    // Selection wins over hover, and an unset ink falls back to the theme's colour for the same
    // state.
    const auto ink = selected  ? onInk.value_or (theme.bright)
                     : hovered ? overInk.value_or (theme.text)
                               : idleInk.value_or (theme.textDim);
    g.setColour (ink);
    g.setFont (fontOf (theme, fontHeight, true));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);

    if (hasContent)
    {
        g.setColour (theme.mark.withAlpha (isEnabled() ? 0.95f : 0.4f));
        // On a 26 px wide letter the dot spans x 19 to 23, 3 px from the right and top edges.
        g.fillEllipse (bounds.getX() + bounds.getWidth() - 7.0f, bounds.getY() + 3.0f, 4.0f, 4.0f);
    }
    if (dropHover)
    {
        g.setColour (theme.mark.withAlpha (0.9f));
        g.drawRoundedRectangle (inner (bounds, 1.0f), kCorner, 2.0f);
    }
}

// Refuses foreign drags and the letter's own, so a drop cannot ask to copy a register onto itself.
bool RegisterButton::isInterestedInDragSource (const SourceDetails& source)
{
    const auto from = registerOf (source.description);
    return from.has_value() && *from != index;
}

void RegisterButton::itemDragEnter (const SourceDetails&)
{
    dropHover = true;
    repaint();
}

void RegisterButton::itemDragExit (const SourceDetails&)
{
    dropHover = false;
    repaint();
}

void RegisterButton::itemDropped (const SourceDetails& source)
{
    // The drop ends the hover, so the outline is cleared here rather than left to itemDragExit.
    dropHover = false;
    repaint();
    const auto from = registerOf (source.description);
    if (onCopy && from.has_value())
        onCopy (*from, index);
}

CompareCell::CompareCell (int count, const ChromeTheme& chromeTheme)
    : registerCount (std::clamp (count, 1, kMaxRegisters)), theme (chromeTheme), undoButton (chromeTheme, false),
      redoButton (chromeTheme, true)
{
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    // The handlers look into `actions` at the moment of the click, so the owner may fill or
    // replace it after construction.
    undoButton.onClick = [this]
    {
        if (actions.undo)
            actions.undo();
    };
    redoButton.onClick = [this]
    {
        if (actions.redo)
            actions.redo();
    };

    for (int i = 0; i < registerCount; ++i)
    {
        auto button = std::make_unique<RegisterButton> (theme, i);
        button->onClick = [this, i]
        {
            if (actions.select)
                actions.select (i);
        };
        button->onMenu = [this, i]
        {
            if (actions.registerMenu)
                actions.registerMenu (i);
        };
        button->onCopy = [this] (int from, int to)
        {
            if (actions.copy)
                actions.copy (from, to);
        };
        addAndMakeVisible (*button);
        // Buttons are held by pointer, so a growing vector does not move one that is already a
        // child component.
        registers.push_back (std::move (button));
    }
}

CompareCell::~CompareCell() = default;

void CompareCell::resized()
{
    const int h = getHeight() - 2 * kInsetY;
    undoButton.setBounds (0, kInsetY, kArrowWidth, h);
    redoButton.setBounds (kArrowWidth, kInsetY, kArrowWidth, h);
    // Letters start at 56, leaving 12 px after the arrows, which end at 44. Register 2 sits at 56
    // + 2 * 26 = 108.
    for (size_t i = 0; i < registers.size(); ++i)
        registers[i]->setBounds (kLettersX + kLetterWidth * static_cast<int> (i), kInsetY, kLetterWidth, h);
}

void CompareCell::setModel (const CompareModel& newModel)
{
    model = newModel;
    for (auto& r : registers)
    {
        // Sent without notification, so showing a model does not come back to the owner as a
        // request. A selected index of -1 matches no letter and clears them all.
        r->setToggleState (r->index == model.selected, juce::dontSendNotification);
        const bool content = model.hasContent[r->index];
        // The dot is a plain field that JUCE knows nothing of, so a change needs its own repaint.
        if (content != r->hasContent)
        {
            r->hasContent = content;
            r->repaint();
        }
    }
    undoButton.setEnabled (model.canUndo);
    redoButton.setEnabled (model.canRedo);
    // Command on macOS, Ctrl elsewhere. The key is only shown in the tooltip; the cell does not
    // handle it.
    const auto command = juce::ModifierKeys::commandModifier;
    undoButton.setTooltip (tip ("Undo", model.canUndo, model.undoLabel, command));
    redoButton.setTooltip (tip ("Redo", model.canRedo, model.redoLabel,
                                static_cast<juce::ModifierKeys::Flags> (command | juce::ModifierKeys::shiftModifier)));
}

juce::String CompareCell::tip (const juce::String& verb, bool possible, const juce::String& label,
                               juce::ModifierKeys::Flags modifiers)
{
    const auto key = juce::KeyPress ('z', juce::ModifierKeys (modifiers), 0).getTextDescriptionWithIcons();
    // The label "Gain" gives "Undo Gain" while the step is possible. Otherwise, or with an empty
    // label, the verb stands alone.
    const auto text = possible && label.isNotEmpty() ? verb + " " + label : verb;
    return text + " (" + key + ")";
}
} // namespace vendrel::appkit::chrome
