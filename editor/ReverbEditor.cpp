#include "editor/ReverbEditor.h"

#include "editor/InputPickerActions.h"
#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"

#include <algorithm>

namespace reverb
{
ReverbEditor::ReverbEditor (ReverbProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor (owner), scratch (views::Taps::Tap::kCapacity, 0.0f)
{
    raw.bind (processor.parameters);
    setSize (900, 560);

    if (owner.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        startInputs();

    // No thread to measure on leaves the decay picture out of this editor only; the next one tries again.
    processor.atlas.build();

    // Register as the telemetry's consumer: a frame published before now is stale, and so are the rings.
    auto& telemetry = processor.telemetry;
    telemetry.order.store (14); // the finest analysis until a spectrum pane asks for another
    telemetry.resetRequest.store (true, std::memory_order_release);
    if (telemetry.fresh.load (std::memory_order_acquire))
        telemetry.fresh.store (false, std::memory_order_release);
    telemetry.clearRequest.store (true);
    telemetry.consumers.fetch_add (1);

    pull();
    startTimerHz (30);
}

ReverbEditor::~ReverbEditor()
{
    stopTimer();
    processor.telemetry.consumers.fetch_sub (1);
}

void ReverbEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void ReverbEditor::pull()
{
    auto& telemetry = processor.telemetry;
    if (telemetry.fresh.load (std::memory_order_acquire))
    {
        meters = telemetry.frame;
        telemetry.fresh.store (false, std::memory_order_release);
    }

    auto& taps = telemetry.taps;
    for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
    {
        if (! tap->ready.load (std::memory_order_acquire))
            continue;
        const int size = std::clamp (tap->size, 0, views::Taps::Tap::kCapacity);
        std::copy (tap->snapshot, tap->snapshot + size, scratch.begin());
        tap->ready.store (false, std::memory_order_release);
    }
}

void ReverbEditor::startInputs()
{
    const auto& picker = InputPickerActions::installed();
    if (! picker.start)
        return;

    // The picker outlives this editor: nothing handed over may point back at it.
    InputPickerActions::Start start;
    start.settingsProvider = [] (juce::AudioProcessor& p) -> juce::PropertySet*
    {
        auto* reverb = dynamic_cast<ReverbProcessor*> (&p);
        return reverb != nullptr ? reverb->settings->file.get() : nullptr;
    };
    start.background = theme::panelHi;
    start.title = theme::textDim;
    start.text = theme::textDim;
    start.accent = theme::orange;
    start.cell = theme::panel;
    start.meter = theme::violet;
    start.hot = theme::orange;
    start.font = [menuFont = getLookAndFeel().getPopupMenuFont()] (float height)
    { return menuFont.withHeight (height); };
    picker.start (start);
}

juce::PopupMenu ReverbEditor::inputMenu() const
{
    const auto& picker = InputPickerActions::installed();
    juce::PopupMenu menu;
    if (picker.inputCount && picker.inputCount() > 0 && picker.addTo)
    {
        menu.addSectionHeader ("Input (kept for each interface on this machine)");
        picker.addTo (menu, false);
    }
    else
    {
        menu.addItem (-1, "No audio interface is open: choose one in Options, Audio/MIDI Settings", false, false);
    }
    return menu;
}

void ReverbEditor::showInputMenu()
{
    inputMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

juce::String ReverbEditor::inputWords() const
{
    const auto& picker = InputPickerActions::installed();
    juce::String words;
    if (picker.inputCount && picker.inputCount() > 0 && picker.words)
        words = picker.words();
    return words.isNotEmpty() ? words : juce::String (juce::CharPointer_UTF8 ("IN \xe2\x80\x93"));
}

params::Handle ReverbEditor::handle (const char* id)
{
    return { processor.parameters.getParameter (id),
             [this] (bool isBegin, const juce::String& parameterName) { gesture (isBegin, parameterName); } };
}

void ReverbEditor::gesture (bool isBegin, const juce::String& parameterName)
{
    auto& workspace = processor.workspace;
    if (isBegin)
    {
        ++workspace.openGestures;
        workspace.history.beginGesture (parameterName);
    }
    else if (workspace.openGestures > 0)
    {
        --workspace.openGestures;
        workspace.history.endGesture();
    }
}

void ReverbEditor::timerCallback()
{
    pull();
}
} // namespace reverb
