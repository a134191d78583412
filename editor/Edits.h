#pragma once

#include "plugin/Params.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace reverb::ui
{
/** The normalised step of one wheel event on a control: 0.02 of the range (0.002 with Shift), upward
    raising the value unless the wheel scrolls reversed; 0 without vertical movement. */
float wheelStep (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

/** Moves a vertical drag's parameter to the pointer: `span` pixels of upward travel from the anchor cross the
    whole range, ten times as many when fine (Shift). A change of Shift first moves the anchor (start value
    and y) to here, so the value never jumps. The value is clamped to 0..1. */
void dragTo (params::Handle& handle, const juce::MouseEvent& e, float span, float& startValue, float& startY,
             bool& fine);

/** Sets the handle's parameter to a normalised value, clamped to 0..1, as one complete gesture. */
void setInGesture (params::Handle& handle, float value);

/** Sets the handle's parameter to its default, as one complete gesture. */
void resetInGesture (params::Handle& handle);

/** Sets the handle's parameter from typed text, as one complete gesture; a text that holds no value for the
    parameter (blank, no number, "nan") changes nothing and opens no gesture. */
void setFromText (params::Handle& handle, const juce::String& text);

/** A type-in field over a control: the parameter's displayed value without its unit, all selected, outlined
    in the control's ink, telling `owner` its keys. A press anywhere outside it, in any window, reaches `owner` as
    Escape at once, while the field shows. The caller adds it, places it and gives it the keyboard focus. */
std::unique_ptr<juce::TextEditor> makeTyper (const params::Handle& handle, float fontPx, juce::Colour outline,
                                             juce::TextEditor::Listener& owner);

/** Closes a type-in field without applying it: it stops calling the listener, hands the keyboard focus it
    holds back to the editor, hides, and is deleted on the message loop's next turn, since it may be inside one
    of its own callbacks; then the owner repaints, unless it is gone. Nothing when no field is open. */
void closeTyper (std::unique_ptr<juce::TextEditor>& typer, juce::TextEditor::Listener& listener,
                 juce::Component& owner);
} // namespace reverb::ui
