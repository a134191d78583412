/*
 * Connects the shared product header to the Workspace: compare registers, undo and redo, and the
 * preset menu with its dialogs. User actions arrive as callbacks set in the constructor or as
 * keys, change the Workspace, and end in pushModel, which rebuilds what is displayed from the
 * Workspace's state. Changes made elsewhere are picked up by refresh, which compares a flag and a
 * counter with the last ones seen. Menus and dialogs are asynchronous, so their callbacks hold a
 * safe pointer and do nothing once the header is gone.
 */
#include "editor/Header.h"

#include "appkit/Opener.h"
#include "editor/MarkArtwork.h"
#include "editor/Theme.h"
#include "editor/Tips.h"
#include "plugin/Card.h"
#include "plugin/Workspace.h"
#include "plugin/WorkspaceFiles.h"

#include <algorithm>
#include <memory>

namespace reverb::ui
{
namespace
{
using namespace vendrel::appkit;

constexpr int kRegisters = 4;
constexpr float kHoverOpacity = 1.0f;
constexpr float kIdleOpacity = 0.94f;
constexpr float kLeastPitch = 1.6f;
constexpr float kHoverBrighter = 0.3f;
constexpr int kPreviousTip = 4; // tip ids; registers A to D are 0 to 3
constexpr int kNextTip = 5;
constexpr int kPresetsTip = 6;
constexpr const char* kNamePrompt = "A name for the preset:";
constexpr const char* kNeedsLetters = "The name needs letters or digits. A name for the preset:";

chrome::ChromeTheme headerTheme()
{
    chrome::ChromeTheme t;
    t.panel = theme::panel;
    t.line = theme::line;
    t.accent = theme::violet;
    t.mark = theme::orange;
    t.text = theme::text;
    t.textDim = theme::textDim;
    t.bright = juce::Colours::white;
    t.face = nullptr;
    t.tracking = 0.0f;
    return t;
}

// Keeps the order of the input, because a picked user preset comes back as an index into this
// list.
juce::StringArray userNamesOf (const presetmenu::Input& input)
{
    juce::StringArray names;
    for (const auto& name : input.user)
        names.add (textOf (name));
    return names;
}

// Index 0 gives "A" and 3 gives "D".
juce::String letterOf (int index)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + index));
}

// Rows of names are shortened by the look, so that a long name keeps the menu narrow; the file keeps the name.
void addItems (juce::PopupMenu& menu, const std::vector<presetmenu::Item>& items, chrome::MenuLook& look)
{
    for (const auto& item : items)
    {
        const auto text = textOf (item.text);
        switch (item.kind)
        {
            case presetmenu::Item::submenu:
            {
                juce::PopupMenu sub;
                // Children are added by the same function, so submenus may nest to any depth.
                addItems (sub, item.children, look);
                menu.addSubMenu (look.rowText (text), sub, item.enabled, nullptr, item.ticked);
                break;
            }
            case presetmenu::Item::separator:
                menu.addSeparator();
                break;
            case presetmenu::Item::header:
                menu.addSectionHeader (text);
                break;
            default:
                // The id set here is the one that the menu's callback receives when the row is
                // picked.
                menu.addItem (item.id, look.rowText (text), item.enabled, item.ticked);
                break;
        }
    }
}
} // namespace

void drawSpiral (juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    // Parsed once, on the first draw, and shared by every later call. A failed parse is kept as
    // null too and is not tried again.
    static const std::unique_ptr<juce::Drawable> mark =
        juce::Drawable::createFromImageData (ReverbAssets::mark_svg, ReverbAssets::mark_svgSize);
    if (mark != nullptr)
        mark->drawWithin (g, area, juce::RectanglePlacement::centred, opacity);
}

// The theme is initialised before productHeader, which takes it as an argument; the member order
// in the class must stay that way.
Header::Header (Workspace& owner)
    : workspace (owner), chromeTheme (headerTheme()),
      productHeader (
          card::kCard,
          [] (juce::Graphics& g, juce::Rectangle<float> area, bool hovered)
          { drawSpiral (g, area, hovered ? kHoverOpacity : kIdleOpacity); },
          chromeTheme, { 30.0f, 50.0f, false }, kRegisters)
{
    setInterceptsMouseClicks (true, true);

    auto& mark = productHeader.brandMark;
    mark.setTitle ("Reverb");
    // The product line may grow until it is as wide as the maker line.
    if (mark.productMetrics.width > 0.0f)
        mark.setPitch (std::max (kLeastPitch, mark.makerMetrics.width / mark.productMetrics.width));
    // The pitch has just changed, so the header is laid out again.
    productHeader.resized();

    auto& look = productHeader.menuLook;
    // These colours serve both the preset menu and the register menu, which use this same look.
    look.setColour (juce::PopupMenu::backgroundColourId, theme::panelHi);
    look.setColour (juce::PopupMenu::textColourId, theme::text);
    look.setColour (juce::PopupMenu::headerTextColourId, theme::textDim);
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, theme::violet.withAlpha (0.35f));
    look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);

    addAndMakeVisible (productHeader);

    // The callbacks below keep a reference to this history, so the Workspace must outlive the
    // header.
    auto& history = workspace.history;
    auto& actions = productHeader.compareCell.actions;
    actions.select = [this, &history] (int index) { compareStep ([&] { history.switchTo (index); }); };
    actions.copy = [this, &history] (int from, int to) { compareStep ([&] { history.copyRegister (from, to); }); };
    actions.undo = [this, &history] { compareStep ([&] { history.undo(); }); };
    actions.redo = [this, &history] { compareStep ([&] { history.redo(); }); };
    // Opening the menu is not held back by a gesture; the check comes when a row is picked.
    actions.registerMenu = [this] (int index) { showRegisterMenu (index); };

    auto& registers = productHeader.compareCell.registers;
    for (size_t i = 0; i < std::min<size_t> (registers.size(), kRegisters); ++i) // tip ids 0 to 3
        registers[i]->setTooltip (tipText (static_cast<int> (i)));

    productHeader.setPresetActions ({ [this] (juce::Component& target) { showPresetMenuAt (target); },
                                      [this] (const presetmenu::Step& step)
                                      {
                                          // A step that arrives during a gesture is dropped, not
                                          // queued. The names come from the input the slot holds,
                                          // not from a fresh listing that might number them
                                          // differently.
                                          if (! gestureOpen())
                                              loadPick (step, userNamesOf (productHeader.presetSlot.input));
                                      } });

    auto& slot = productHeader.presetSlot;
    slot.prev.setTooltip (tipText (kPreviousTip));
    slot.next.setTooltip (tipText (kNextTip));
    slot.nameButton.setTooltip (tipText (kPresetsTip));

    pushModel();
}

Header::~Header() = default;

bool Header::gestureOpen() const
{
    return workspace.openGestures > 0;
}

void Header::compareStep (const std::function<void()>& step)
{
    if (! gestureOpen())
        step();
    // Runs even when the step was skipped, so that the cell goes back to showing what the history
    // really holds.
    pushModel();
}

void Header::pushModel()
{
    const auto& history = workspace.history;
    chrome::CompareModel model;
    model.selected = history.active;
    // At most eight registers are copied into the model, whatever count the history is configured
    // with.
    for (int i = 0; i < std::min (history.config.registers, 8); ++i)
        model.hasContent[i] = history.holdsState (i);
    // An active index outside the tracks leaves the undo and redo fields at the model's defaults.
    if (history.active >= 0 && history.active < static_cast<int> (history.tracks.size()))
    {
        const auto& track = history.tracks[static_cast<size_t> (history.active)];
        model.canUndo = ! track.undo.empty();
        model.canRedo = ! track.redo.empty();
        // Calling back() on an empty stack is undefined, so the label is read only when there is a
        // step to undo; redo follows the same rule.
        model.undoLabel = model.canUndo ? track.undo.back().label : juce::String();
        model.redoLabel = model.canRedo ? track.redo.back().label : juce::String();
    }
    productHeader.compareCell.setModel (model);

    if (productHeader.presetSlot.setPresets (presetMenuInput()))
        productHeader.resized();
    // Noted here so that refresh does not push again for a flag already shown. The generation is
    // not noted, so refresh may follow a push made elsewhere with one more.
    lastModified = workspace.presetModified();
}

void Header::refresh()
{
    const bool modified = workspace.presetModified();
    const int generation = workspace.generation.load();
    if (modified == lastModified && generation == lastGeneration)
        return;
    // This is the value read before the push: if the generation moves while the model is being
    // built, the next refresh sees the difference and pushes again.
    lastGeneration = generation;
    pushModel();
}

void Header::setModeInk (juce::Colour ink)
{
    const auto& mark = productHeader.brandMark;
    // Starts from a copy of the inks in use. Maker and logo take the mark's own colours, so only
    // the product line follows the mode.
    auto inks = productHeader.inks;
    inks.maker = mark.makerInk;
    inks.logo = mark.logoInk;
    // The mark's own hover colour wins if it has one; otherwise the maker ink is brightened.
    inks.makerHover = mark.makerHover.value_or (mark.makerInk.brighter (kHoverBrighter));
    inks.product = ink;
    inks.productHover = ink.brighter (kHoverBrighter);
    productHeader.setInks (inks);
}

bool Header::handleKey (const juce::KeyPress& key)
{
    const auto command = juce::ModifierKeys::commandModifier;
    auto& actions = productHeader.compareCell.actions;
    // Key presses compare their modifiers too, so the shifted shortcut does not match here and
    // reaches the redo test below.
    if (key == juce::KeyPress ('z', command, 0))
    {
        // Keys go through the same actions as the cell's buttons, and so through compareStep.
        // During a gesture the key is still consumed although nothing changes.
        actions.undo();
        return true;
    }
    if (key == juce::KeyPress ('z', command | juce::ModifierKeys::shiftModifier, 0))
    {
        actions.redo();
        return true;
    }
    for (int i = 0; i < productHeader.compareCell.registerCount; ++i)
    {
        // The digit keys count from 1: "1" selects register 0 and "4" selects register 3. A digit
        // beyond the register count is left to others.
        if (key != juce::KeyPress ('1' + i, juce::ModifierKeys::noModifiers, 0))
            continue;
        actions.select (i);
        return true;
    }
    return false;
}

presetmenu::Input Header::presetMenuInput() const
{
    presetmenu::Input input;
    for (const auto& folder : Workspace::factoryFolders())
        input.categories.push_back (folder.toStdString());
    // Pushed in the Workspace's own index order, since a pick returns as an index that goes
    // straight to loadFactory.
    for (int i = 0; i < Workspace::numFactory(); ++i)
        input.factory.emplace_back (Workspace::factoryFolderOf (i), Workspace::factoryName (i).toStdString());
    for (const auto& name : workspace.userNames())
        input.user.push_back (name.toStdString());

    const auto identity = workspace.currentIdentity();
    // Only kinds 1 to 3 are passed on; anything else becomes 0.
    input.currentKind = identity.kind >= 1 && identity.kind <= 3 ? identity.kind : 0;
    input.currentFactory = identity.factoryIndex;
    input.currentName = identity.name.toStdString();
    input.edited = workspace.presetModified();
    input.defaultLabel = "Default";
    return input;
}

void Header::showPresetMenuAt (juce::Component& target)
{
    const auto input = presetMenuInput();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&productHeader.menuLook);
    addItems (menu, presetmenu::layout (input), productHeader.menuLook);
    // The user names are captured as they were when the menu was built. If presets are added or
    // removed while it is open, the picked index still leads to the name the user saw.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        [safe = juce::Component::SafePointer<Header> (this), names = userNamesOf (input)] (int id)
                        {
                            if (safe != nullptr)
                                safe->presetMenuPicked (id, names);
                        });
}

void Header::presetMenuPicked (int id, const juce::StringArray& userNames)
{
    using namespace presetmenu;
    // JUCE reports 0 when a menu is dismissed without a pick.
    if (id == 0)
        return;

    if (id == kDefaultId)
    {
        // The index is not used for the default, hence -1.
        loadPick ({ 1, -1 }, userNames);
    }
    else if (id == kSaveAsId)
    {
        savePresetAs();
    }
    else if (id == kDeleteId)
    {
        // The name is copied before the question is shown, so the answer applies to the preset
        // named in it even if another is loaded meanwhile.
        const auto name = workspace.currentIdentity().name;
        confirm ("Delete preset", "Delete the preset \"" + name + "\"? This cannot be undone.", "Delete",
                 [name] (Header& header) { header.workspace.removeUser (name); });
    }
    else if (id == kShowFolderId)
    {
        openFolder (workspace.userFolder());
    }
    else if (id == kRevertId)
    {
        // Read before the revert, so that the alert names the preset that was asked for.
        const auto name = workspace.currentPreset();
        if (! workspace.revertPreset())
            alert ("Preset not loaded", name, workspace.lastError);
    }
    else if (id >= kFactoryBase && id < kUserBase)
    {
        // The id carries the index as an offset: kFactoryBase + 5 loads factory preset 5. User ids
        // work the same way from kUserBase, with no upper limit here; loadPick checks the range.
        loadPick ({ 2, id - kFactoryBase }, userNames);
    }
    else if (id >= kUserBase)
    {
        loadPick ({ 3, id - kUserBase }, userNames);
    }
    // For a deletion this runs before the question is answered; confirm pushes again after the
    // step.
    pushModel();
}

void Header::loadPick (const presetmenu::Step& step, const juce::StringArray& userNames)
{
    if (step.kind == 1)
    {
        workspace.resetToDefault();
    }
    else if (step.kind == 2)
    {
        // The factory index is passed on unchecked, unlike the user index below.
        workspace.loadFactory (step.index);
    }
    else if (step.kind == 3 && step.index >= 0 && step.index < userNames.size())
    {
        // The Workspace loads user presets by name, so the index is resolved through the list
        // given. An index outside that list loads nothing and shows no alert.
        const auto& name = userNames[step.index];
        if (! workspace.loadUser (name))
            alert ("Preset not loaded", name, workspace.lastError);
    }
    pushModel();
}

void Header::savePresetAs()
{
    const auto current = workspace.currentPreset();
    auto* dialog = compat::newAlert ("Save preset", kNamePrompt, juce::MessageBoxIconType::NoIcon, this);
    // "Default" is not offered as a name to save under; the field then starts empty.
    dialog->addTextEditor ("name", current == "Default" ? juce::String() : current);
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The field comes before the buttons in the focus order, so that it takes the keys when the dialog opens.
    dialog->getTextEditor ("name")->setExplicitFocusOrder (1);

    // A name that cleans to nothing keeps the dialog open and says why.
    const juce::Component::SafePointer<juce::AlertWindow> window (dialog);
    // Replaces the click handler that the alert window gave its Save button, which would close the
    // dialog at once. Return is that button's shortcut and therefore takes the same path.
    for (auto* child : dialog->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == "Save")
            button->onClick = [window]
            {
                if (window == nullptr)
                    return;
                if (presetfiles::savedName (window->getTextEditorContents ("name")).isEmpty())
                    window->setMessage (kNeedsLetters);
                else
                    window->exitModalState (1);
            };

    // The last argument makes JUCE delete the dialog once it is dismissed, so nothing here owns it
    // and both callbacks check their pointer to it.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safe = juce::Component::SafePointer<Header> (this), window] (int result)
                                 {
                                     // The field is read and cleaned again here, because the modal
                                     // result carries only the button's number.
                                     if (result == 1 && safe != nullptr && window != nullptr)
                                         safe->save (presetfiles::savedName (window->getTextEditorContents ("name")));
                                 }),
                             true);
}

void Header::save (const juce::String& name)
{
    // Replacing another preset waits for the answer, and confirm refreshes the display after that
    // write. A name that replaces nothing is written at once and shown by the push below.
    if (workspace.replacesAnother (name))
        confirm ("Replace preset", "Replace the preset \"" + name + "\"?", "Replace",
                 [name] (Header& header) { header.write (name); });
    else
        write (name);
    pushModel();
}

void Header::write (const juce::String& name)
{
    if (! workspace.saveUser (name))
        alert ("Preset not saved", name, "cannot write the file");
}

void Header::alert (const juce::String& title, const juce::String& name, const juce::String& reason)
{
    // Assigning a new box closes the one held before, so at most one alert or question from this
    // header is open at a time.
    shownAlert = compat::showScopedMessageBoxAsync (juce::MessageBoxOptions()
                                                        .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                        .withTitle (title)
                                                        .withMessage ("\"" + name + "\": " + reason)
                                                        .withButton ("OK")
                                                        .withAssociatedComponent (this));
}

void Header::confirm (const juce::String& title, const juce::String& question, const juce::String& action,
                      std::function<void (Header&)> step)
{
    shownAlert = compat::showConfirmationAsync (juce::MessageBoxOptions()
                                                    .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                                    .withTitle (title)
                                                    .withMessage (question)
                                                    .withAssociatedComponent (this),
                                                action,
                                                [safe = juce::Component::SafePointer<Header> (this), step]
                                                {
                                                    if (safe == nullptr)
                                                        return;
                                                    // The step gets the header as an argument instead of
                                                    // capturing it, so it cannot run on one that has
                                                    // been destroyed.
                                                    step (*safe);
                                                    safe->pushModel();
                                                });
}

void Header::showRegisterMenu (int index)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&productHeader.menuLook);
    menu.addSectionHeader ("Register " + letterOf (index));
    // Ids are the register index plus one, because 0 means dismissed. From register B, "Copy to D"
    // has id 4 and ends in copyRegister (1, 3).
    for (int i = 0; i < workspace.history.config.registers; ++i)
        if (i != index)
            menu.addItem (i + 1, "Copy to " + letterOf (i));

    auto& cell = productHeader.compareCell;
    // The menu opens at the register's own button, or at the whole cell if the index has none.
    juce::Component* target = &cell;
    if (index >= 0 && index < static_cast<int> (cell.registers.size()))
        target = cell.registers[static_cast<size_t> (index)].get();

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target),
                        [safe = juce::Component::SafePointer<Header> (this), index] (int result)
                        {
                            // This callback calls the history directly and not through
                            // compareStep, so it needs its own gesture check; a gesture may have
                            // begun since the menu opened.
                            if (result == 0 || safe == nullptr || safe->gestureOpen())
                                return;
                            safe->workspace.history.copyRegister (index, result - 1);
                            safe->pushModel();
                        });
}

bool Header::hitTest (int x, int y)
{
    // Where the product header declines the point, this component does too, and the mouse goes to
    // whatever lies behind. The point is first moved into the child's coordinates.
    return productHeader.hitTest (x - productHeader.getX(), y - productHeader.getY());
}

void Header::resized()
{
    productHeader.setBounds (getLocalBounds());
}
} // namespace reverb::ui
