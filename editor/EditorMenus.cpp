/*
 * Builds the editor's pop-up menus and carries out what is picked in them. Each menu is built
 * afresh from the current settings when it is opened and shown asynchronously, so the pick arrives
 * later, through a callback that first checks that the editor still exists. Options picks come
 * back as ids, which one method turns into a zoom, or into a stored setting followed by an update
 * of the view; the custom rows act through their own callbacks instead. The loop menu's ids are
 * indices into the player's list, and a failed load ends in an alert.
 */
#include "editor/ReverbEditor.h"

#include "appkit/Fonts.h"
#include "editor/InputPickerActions.h"
#include "editor/MenuRows.h"
#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"

#include <algorithm>
#include <cmath>

namespace reverb
{
namespace winsize = ui::winsize;

namespace
{
// The ids the Options menu's entries return.
constexpr int kRowsId = -1; // the custom rows act on their own
// JUCE returns 0 when a menu is dismissed, so no entry may use 0.
constexpr int kColourfulId = 2;
constexpr int kStripId = 20;
constexpr int kMixLockId = 21;
constexpr int kWetOnlyId = 22;
// Zoom entries take one id per step from here up, so the menu's other ids must stay out of that
// range.
constexpr int kFirstZoomId = 40;
constexpr int kFirstLoopId = 100;

// The decay picture's shortest span: the row's ends stand for 0.5 s and 10 s, on a log scale.
using graph::PickScale;
constexpr double kSpanRatio = PickScale::kLongestMinSpan / PickScale::kShortestMinSpan;

// A zoom step counts as the current one within this many pixels of its height.
constexpr int kZoomTickSlackPx = 3;

// Maps a span to its place on the row, 0 to 1: with ends of 0.5 s and 10 s, 1 s lies at log 2 /
// log 20, about 0.23.
float spanPosition (double seconds)
{
    // Holding the value first keeps the result within the row and the logarithm away from zero and
    // negative numbers.
    const double held = std::clamp (seconds, PickScale::kShortestMinSpan, PickScale::kLongestMinSpan);
    return static_cast<float> (std::log (held / PickScale::kShortestMinSpan) / std::log (kSpanRatio));
}

// The inverse of spanPosition, apart from the rounding: position 0.5 gives 0.5 x sqrt (20) =
// 2.236, so 2.2 s.
double spanSeconds (float position)
{
    const double seconds = PickScale::kShortestMinSpan * std::pow (kSpanRatio, static_cast<double> (position));
    return std::round (seconds * 10.0) / 10.0; // tenths, halves away from zero
}

// Calling an empty std::function would throw, so an option that is not set answers with the
// fallback.
bool answer (const std::function<bool()>& option, bool withoutOne)
{
    return option ? option() : withoutOne;
}
} // namespace

// Reads every tick, icon and enabled state at the time of the call; changes made later show only
// in the custom rows, which ask through their callbacks.
juce::PopupMenu ReverbEditor::optionsMenu()
{
    // The rows' callbacks hold this in place of `this`, because the menu stays open after the
    // function returns and the editor may be deleted meanwhile.
    const juce::Component::SafePointer<ReverbEditor> safe (this);
    juce::PopupMenu menu;

    menu.addSectionHeader ("Tail");
    // Entries that have become null are cleared out, so that the list does not grow with each
    // opening.
    tailRows.erase (std::remove_if (tailRows.begin(), tailRows.end(), [] (const auto& row) { return row == nullptr; }),
                    tailRows.end());
    for (const auto& [id, label] : { std::pair{ "density", "Density" }, std::pair{ "mod", "Mod" } })
    {
        // `id = id` makes a copy of its own: C++17 lambdas cannot capture a structured binding
        // directly.
        auto shown = [safe, id = id] { return safe != nullptr && safe->onFace (id); };
        auto show = [safe, id = id] (bool on)
        {
            if (safe != nullptr)
                safe->setOnFace (id, on);
        };
        auto row = std::make_unique<ui::SetupRow> (handle (id), label, theme::violet, shown, show);
        // Noted before the move, after which `row` is null and the menu owns the component.
        tailRows.emplace_back (row.get());
        menu.addCustomItem (kRowsId, std::move (row), nullptr, label);
    }

    // The icons take the ink the menu's text is drawn in.
    const auto ink = gear.findColour (juce::PopupMenu::textColourId);
    // Read once, so that the tick and the icon agree.
    const bool lockShown = answer (workspace.mixLockAllowed, false);
    const bool wetShown = answer (workspace.wetOnlyAllowed, false);
    menu.addSectionHeader ("Mix");
    menu.addItem (juce::PopupMenu::Item ("Show Mix lock (presets keep the Mix while it is locked)")
                      .setID (kMixLockId)
                      .setTicked (lockShown)
                      .setImage (ui::lockMenuIcon (lockShown, ink)));
    menu.addItem (juce::PopupMenu::Item ("Show WET ONLY (the reverb alone, no dry)")
                      .setID (kWetOnlyId)
                      .setTicked (wetShown)
                      .setImage (ui::wetOnlyMenuIcon (wetShown, ink)));

    // A key never stored counts as on. optionPicked reads these two keys with the same default; if
    // they differed, a first pick could contradict the tick.
    const auto flag = [this] (const char* key) { return settings->getBoolValue (key, true); };
    menu.addSectionHeader ("Options");
    menu.addItem (kStripId, "Wet / dry balance strip (along the graph's top)", true, flag ("balanceStrip"));
    menu.addItem (kColourfulId, "Colourful modes (each its own colour)", true, flag ("colourfulModes"));

    const juce::String spanTitle ("The pick's curve spans at least");
    // Looks the setting up at each call, so the row follows a change made while the menu is open.
    auto position = [safe]
    {
        return spanPosition (safe != nullptr ? safe->setting ("glassMinSeconds", PickScale::kDefaultMinSpan)
                                             : PickScale::kDefaultMinSpan);
    };
    auto setPosition = [safe] (float p)
    {
        if (safe == nullptr)
            return;
        // The rounded value is what is stored, so the text's single decimal shows the span exactly
        // as it is used.
        const double seconds = spanSeconds (p);
        safe->settings->setValue ("glassMinSeconds", seconds);
        safe->settings->saveIfNeeded();
        // The graph's scale is told directly, so the change needs no reopening of the editor.
        safe->curve.pickScale.setMinSpan (seconds);
    };
    auto text = [safe]
    {
        const double seconds = safe != nullptr ? safe->setting ("glassMinSeconds", PickScale::kDefaultMinSpan)
                                               : PickScale::kDefaultMinSpan;
        return juce::String (seconds, 1) + " s";
    };
    menu.addCustomItem (kRowsId,
                        std::make_unique<ui::SettingRow> (spanTitle, position, setPosition, text,
                                                          spanPosition (PickScale::kDefaultMinSpan)),
                        nullptr, spanTitle);

    menu.addSectionHeader ("Zoom");
    const auto area = screenArea();
    // A screen size that is not positive counts as unknown, and then no step is greyed out.
    const bool anyFits = area.width <= 0 || area.height <= 0;
    for (int i = 0; i < static_cast<int> (std::size (winsize::kSteps)); ++i)
    {
        const double factor = winsize::kSteps[i];
        const int height = static_cast<int> (std::lround (winsize::kDesignHeight * factor));
        // The fit is tested on the height held to the window's limits, with the least width that
        // goes with it.
        const int held = std::clamp (height, winsize::kMinHeight, winsize::kMaxHeight);
        // The first step stays enabled even on a screen too small for it, so there is always one
        // to pick.
        const bool fits = anyFits || i == 0 || (held <= area.height && winsize::minWidth (held) <= area.width);
        // The tick allows for small differences in height: a window 2 px off still shows its step,
        // one 3 px off does not.
        menu.addItem (kFirstZoomId + i, juce::String (juce::roundToInt (factor * 100.0)) + " %", fits,
                      std::abs (getHeight() - height) < kZoomTickSlackPx);
    }
    return menu;
}

// Carries out one pick from the Options menu. A dismissed menu (0) and the custom rows (-1) match
// nothing here and change nothing.
void ReverbEditor::optionPicked (int id)
{
    const int steps = static_cast<int> (std::size (winsize::kSteps));
    if (id >= kFirstZoomId && id < kFirstZoomId + steps)
    {
        zoomTo (winsize::kSteps[id - kFirstZoomId]);
        return;
    }

    // Stores the opposite of `now`, saves it at once and returns the new value, so a caller can
    // pass it straight on.
    const auto toggle = [this] (const char* key, bool now)
    {
        settings->setValue (key, ! now);
        settings->saveIfNeeded();
        return ! now;
    };
    switch (id)
    {
        case kColourfulId:
            toggle ("colourfulModes", settings->getBoolValue ("colourfulModes", true));
            fadeStarted = false; // the new inks show at once, with no cross-fade
            pushInks();
            break;
        case kStripId:
            graph.setShowStrip (toggle ("balanceStrip", settings->getBoolValue ("balanceStrip", true)));
            break;
        case kMixLockId:
            toggle ("mixLockButton", answer (workspace.mixLockAllowed, true));
            showSwitches();
            ++workspace.generation; // the header shows the lock afresh
            break;
        case kWetOnlyId:
            // The setting is stored before the workspace publishes and the switches are shown
            // again.
            toggle ("wetOnlyButton", answer (workspace.wetOnlyAllowed, true));
            workspace.publishWetOnly();
            showSwitches();
            break;
        default:
            break;
    }
}

void ReverbEditor::showOptions()
{
    // Returns at once; the pick is handled later, if the editor is still there.
    optionsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&gear),
                                 [safe = juce::Component::SafePointer<ReverbEditor> (this)] (int id)
                                 {
                                     if (safe != nullptr)
                                         safe->optionPicked (id);
                                 });
}

void ReverbEditor::showLoopMenu()
{
    auto& player = processor.loopPlayer;
    const auto loaded = player.loadedName();

    // JUCE's own look, with letters its font lacks taken from an installed font, and long names shortened.
    auto& look = vendrel::appkit::FallbackLook::shared();
    // The menu does not own its look, which has to live on while the menu is open.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    menu.addSectionHeader ("A loop in place of the input");
    for (int i = 0; i < player.loops.size(); ++i)
    {
        // The tick compares the file's own name, not the row's text, which may have been
        // shortened.
        const auto name = player.loops.getReference (i).getFileNameWithoutExtension();
        menu.addItem (kFirstLoopId + i, look.rowText (name), true, name == loaded);
    }

    // Loading leaves the playing flag alone: a playing loop goes on with the new file.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&footer.loopAnchor),
                        [safe = juce::Component::SafePointer<ReverbEditor> (this)] (int id)
                        {
                            if (safe == nullptr)
                                return;
                            auto& loops = safe->processor.loopPlayer;
                            // Checked against the list as it is at the time of the pick. A
                            // dismissed menu gives 0 - 100 = -100 and loads nothing.
                            const int index = id - kFirstLoopId;
                            if (index >= 0 && index < loops.loops.size())
                                safe->loadLoop (loops.loops.getReference (index));
                        });
}

// Loads a loop into the player; on failure it shows the player's lastError beside the file's name.
void ReverbEditor::loadLoop (const juce::File& file)
{
    auto& player = processor.loopPlayer;
    if (player.load (file))
        return;
    // Kept in a member because a scoped message box closes when its handle is destroyed.
    loopAlert =
        compat::showScopedMessageBoxAsync (juce::MessageBoxOptions()
                                               .withIconType (juce::MessageBoxIconType::WarningIcon)
                                               .withTitle ("Loop not loaded")
                                               .withMessage ("\"" + file.getFileName() + "\": " + player.lastError)
                                               .withButton ("OK")
                                               .withAssociatedComponent (this));
}

juce::PopupMenu ReverbEditor::inputMenu() const
{
    const auto& picker = InputPickerActions::installed();
    juce::PopupMenu menu;
    // Both callbacks are tested before use, as either may be unset; with no inputs to list, the
    // else branch applies.
    if (picker.inputCount && picker.inputCount() > 0 && picker.addTo)
    {
        menu.addSectionHeader ("Input (kept for each interface on this machine)");
        picker.addTo (menu, false);
    }
    else
    {
        // A disabled row, so the menu explains itself instead of opening empty.
        menu.addItem (-1, "No audio interface is open: choose one in Options, Audio/MIDI Settings", false, false);
    }
    return menu;
}

// No callback is passed, so the picked id is not read here: the entries the picker adds have to
// act on their own.
void ReverbEditor::showInputMenu()
{
    auto menu = inputMenu();
    menu.setLookAndFeel (&header.productHeader.menuLook);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&inputButton));
}
} // namespace reverb
