#include "editor/ReverbEditor.h"

#include "plugin/ReverbProcessor.h"

#include <algorithm>

namespace reverb
{
ReverbEditor::ReverbEditor (ReverbProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor (owner), scratch (views::Taps::Tap::kCapacity, 0.0f)
{
    raw.bind (processor.parameters);
    setSize (900, 560);

    // No thread to measure on leaves the decay picture out of this editor only; the next one tries again.
    processor.atlas.build();

    // Register as the telemetry's consumer: a frame published before now is stale, and so are the rings.
    auto& telemetry = processor.telemetry;
    telemetry.order.exchange (14); // the finest analysis until a spectrum pane asks for another
    telemetry.resetRequest.store (true, std::memory_order_release);
    if (telemetry.fresh.load (std::memory_order_acquire))
        telemetry.fresh.store (false, std::memory_order_release);
    telemetry.clearRequest.exchange (true);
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

void ReverbEditor::timerCallback()
{
    pull();
}
} // namespace reverb
