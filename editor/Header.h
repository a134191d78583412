#pragma once

#include "appkit/JuceCompat.h"
#include "appkit/ProductHeader.h"

#include <functional>

namespace reverb
{
class Workspace;
}

namespace reverb::ui
{
/** Draws the product mark centred in the area, scaled to fit; nothing if its artwork does not parse. */
void drawSpiral (juce::Graphics& g, juce::Rectangle<float> area, float opacity);

/** The editor's top bar: the kit's product header wired to the Workspace. The compare history drives the compare
    cell, the preset store the preset slot and its menu; undo, redo and register keys come through handleKey.
    Compare actions wait while a control gesture is open; preset menu picks do not. Message thread. */
class Header : public juce::Component
{
public:
    explicit Header (Workspace& owner);
    ~Header() override;

    /** Shows the Workspace's compare registers and presets. */
    void pushModel();
    /** Cheap: pushes only when the preset's modified flag or the Workspace generation moved. */
    void refresh();
    /** The product line of the brand mark takes the mode's colour. */
    void setModeInk (juce::Colour ink);
    /** True when the key is one of the header's shortcuts, which is then consumed. */
    bool handleKey (const juce::KeyPress& key);

    /** The Workspace's presets and the loaded one, for the menu and the arrows. */
    vendrel::appkit::presetmenu::Input presetMenuInput() const;
    /** Opens the preset menu under a component and acts on the pick. */
    void showPresetMenuAt (juce::Component& target);
    /** Loads the default, a factory preset or user preset `userNames[index]`. */
    void loadPick (const vendrel::appkit::presetmenu::Step& step, const juce::StringArray& userNames);
    /** Opens the dialog that saves the live state as a user preset. */
    void savePresetAs();
    /** Opens the copy menu of a compare register. */
    void showRegisterMenu (int index);

    bool hitTest (int x, int y) override;
    void resized() override;

    Workspace& workspace;
    const vendrel::appkit::chrome::ChromeTheme chromeTheme;
    vendrel::appkit::chrome::ProductHeader productHeader;

private:
    bool gestureOpen() const;
    /** A compare step, skipped while a gesture is open; the cell is refreshed either way. */
    void compareStep (const std::function<void()>& step);
    void presetMenuPicked (int id, const juce::StringArray& userNames);
    /** Saves under a cleaned name, first asking before it replaces another user preset. */
    void save (const juce::String& name);
    /** Saves under a cleaned name; a failed write says so. */
    void write (const juce::String& name);
    void alert (const juce::String& title, const juce::String& name, const juce::String& reason);
    /** Asks the question; `step` runs on the header only when the user confirms with `action`, and never once the
        header is gone. */
    void confirm (const juce::String& title, const juce::String& question, const juce::String& action,
                  std::function<void (Header&)> step);

    bool lastModified = false;
    int lastGeneration = -1;
    juce::ScopedMessageBox shownAlert; // the alert or question shown; closes with the header

    JUCE_DECLARE_NON_COPYABLE (Header)
};
} // namespace reverb::ui
