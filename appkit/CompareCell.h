#pragma once

#include "appkit/Chrome.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vendrel::appkit::chrome
{
/** What the compare cell shows; the owner pushes a fresh one after every change. */
struct CompareModel
{
    int selected = -1;       // the active register; out of range selects none
    bool hasContent[8] = {}; // register i holds a stored state: its letter carries a dot
    bool canUndo = false;
    bool canRedo = false;
    juce::String undoLabel; // what undo would revert, for the tooltip; may be empty
    juce::String redoLabel; // what redo would restore; may be empty
};

/** The user's requests; an empty function makes its gesture do nothing. */
struct CompareActions
{
    std::function<void (int)> select;    // plain click on a letter
    std::function<void (int, int)> copy; // register `from` dropped on register `to`
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void (int)> registerMenu; // Ctrl-click or right-click on a letter
};

namespace detail
{
/** The undo or redo arrow: a hooked arc, mirrored for undo. */
class HistoryArrowButton : public juce::TextButton
{
public:
    HistoryArrowButton (const ChromeTheme& chromeTheme, bool redo);
    ~HistoryArrowButton() override;

    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;

    ChromeTheme theme;
    bool isRedo = false;
};
} // namespace detail

/** One register's letter: a click selects it, a Ctrl-click or right-click asks for its menu, and a drag of
    7 px or more carries it onto another letter to copy it there. */
class RegisterButton : public juce::TextButton, public juce::DragAndDropTarget
{
public:
    RegisterButton (const ChromeTheme& chromeTheme, int registerIndex);
    ~RegisterButton() override;

    /** The drag description of register `registerIndex`. */
    static juce::String dragTag (int registerIndex);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;
    bool isInterestedInDragSource (const SourceDetails& source) override;
    void itemDragEnter (const SourceDetails& source) override;
    void itemDragExit (const SourceDetails& source) override;
    void itemDropped (const SourceDetails& source) override;

    ChromeTheme theme;
    float fontHeight = 12.5f;
    std::optional<juce::Colour> idleInk; // letter inks; the theme's when unset
    std::optional<juce::Colour> overInk;
    std::optional<juce::Colour> onInk;
    std::function<void()> onMenu;
    std::function<void (int, int)> onCopy; // (from, to)
    int index = 0;
    bool dragging = false;
    bool hasContent = false;
    bool dropHover = false;
};

/** The A/B compare part of the header: undo, redo and one letter per register. It holds no compare logic:
    the owner pushes a CompareModel and receives requests through `actions`. Message thread. */
class CompareCell : public juce::Component, public juce::DragAndDropContainer
{
public:
    /** The count is clamped to 1..8. */
    CompareCell (int count, const ChromeTheme& chromeTheme);
    ~CompareCell() override;

    void resized() override;

    /** Shows a model: the selected letter, the content dots, the arrows' enablement and tooltips. */
    void setModel (const CompareModel& newModel);

    /** Tooltip of an arrow: the verb, with the label when the step is possible, and the key in brackets. */
    static juce::String tip (const juce::String& verb, bool possible, const juce::String& label,
                             juce::ModifierKeys::Flags modifiers);

    const int registerCount;
    ChromeTheme theme;
    detail::HistoryArrowButton undoButton;
    detail::HistoryArrowButton redoButton;
    std::vector<std::unique_ptr<RegisterButton>> registers;
    CompareActions actions;
    CompareModel model;

private:
    JUCE_DECLARE_NON_COPYABLE (CompareCell)
};
} // namespace vendrel::appkit::chrome
