/*
 * Looks up tooltip wording by id and lets one component show different tips at different points. A
 * tooltip request enters through getTooltip, which finds the mouse in the component's own
 * coordinates and hands that point to the implementer's tipAt. The table is constant, so no state
 * is kept between calls.
 */
#include "editor/Tips.h"

namespace reverb::ui
{
// Rows are found by position and the id field is never read, so inserting a row in the middle
// would shift the text of each later id.
const Tip kTips[49] = {
    { 0, "Register A" },
    { 1, "Register B" },
    { 2, "Register C" },
    { 3, "Register D" },
    { 4, "Previous preset" },
    { 5, "Next preset" },
    { 6, "Presets" },
    { 7, "Options" },
    { 8, "Bypass" },
    { 9, "Full screen" },
    { 10, "Leave full screen" },
    { 11, "The interface's input that plays: one on both sides, two summed, or a stereo pair" },
    { 12, "Plate" },
    { 13, "Hall" },
    { 14, "Ambience" },
    { 15, "Room" },
    { 16, "Decay" },
    { 17, "Pre-delay" },
    { 18, "Tone" },
    { 19, "Bass decay" },
    { 20, "Mix" },
    { 21, "click to type a value." },
    { 22, "Dry: your guitar as it leaves the plugin (after Mix). The bar is its RMS (what the ear weighs), the line "
          "on top its recent maximum." },
    { 23, "Wet: the reverb as it leaves the plugin (after Mix). The bar is its RMS, the line its recent maximum." },
    { 24, "Mix: the balance of dry and wet - drag the bar, Shift for fine, double-click for the default." },
    { 25, "Mix locked: presets keep this Mix - click to unlock" },
    { 26, "Mix unlocked: presets bring their own Mix - click to lock" },
    { 27, "Mix lock: greyed while WET ONLY is on (presets still follow it)" },
    { 28, "Mix: not in play while WET ONLY is on" },
    { 29, "WET ONLY: the reverb alone, no dry - click for the Mix again" },
    { 30, "WET ONLY off: the Mix plays - click for the reverb alone" },
    { 31, "Low cut" },
    { 32, "Low-pass" },
    { 33, "Bass mono" },
    { 34, "De-esser" },
    { 35, "Width" },
    { 36, "Ducking" },
    { 37, "Low cut corner" },
    { 38, "Low-pass corner" },
    { 39, "Mono corner" },
    { 40, "De-ess band" },
    { 41, "De-ess threshold" },
    { 42, "Width line" },
    { 43, "Wet/dry balance" },
    { 44, "DSP load" },
    { 45, "Play / stop" },
    { 46, "Pick a loop" },
    { 47, "Density - Alt-drag to turn, double-click to reset" },
    { 48, "Mod - Alt-drag to turn, double-click to reset" },
};

juce::String tipText (int id)
{
    // The range tests come first so that -1 or 49 returns empty before the array is indexed.
    if (id < 0 || id >= static_cast<int> (std::size (kTips)) || kTips[id].text == nullptr)
        return {};
    // The wrapper states the encoding, because JUCE's plain char pointer constructor expects
    // ASCII.
    return juce::String (juce::CharPointer_UTF8 (kTips[id].text));
}

TipParts::~TipParts() = default;

juce::String TipParts::getTooltip()
{
    // TooltipClient is not itself a Component, so this casts across to the implementer's other
    // base at run time and gives null if there is none.
    auto* component = dynamic_cast<juce::Component*> (this);
    if (component == nullptr)
        return {};
    // This is the mouse position at the time of the call, so tipAt may receive a point outside the
    // component's bounds.
    return tipAt (component->getMouseXYRelative().toFloat());
}
} // namespace reverb::ui
