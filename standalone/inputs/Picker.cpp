#include "standalone/inputs/Picker.h"

#include <algorithm>

namespace vendrel::appkit::standalone_inputs_held
{
namespace
{
constexpr int kMaxInputs = InputPick::kChannels;
constexpr float kMeterFall = 0.85f; // per tick: a meter loses 15 % a thirtieth of a second

std::uint64_t bit (int input)
{
    return std::uint64_t{ 1 } << input;
}

bool isOpen (std::uint64_t mask, std::int32_t input)
{
    return input >= 0 && input < kMaxInputs && (mask & bit (input)) != 0;
}

/** The lowest open input from `from` on, or -1. */
int lowestOpen (std::uint64_t mask, int from = 0)
{
    for (int i = std::max (from, 0); i < kMaxInputs; ++i)
        if (mask & bit (i))
            return i;
    return -1;
}

/** The slot's choice as routed with these inputs open: the remembered one when its inputs are open, else the
    remembered kind on the lowest open inputs, else the lowest open input alone. */
InputChoice routedWith (InputChoice remembered, std::uint64_t open)
{
    const bool usable =
        isOpen (open, remembered.first) && (remembered.kind == InputChoice::single || isOpen (open, remembered.second));
    if (usable)
        return remembered;

    // Kept in memory unchanged: it routes again as soon as its inputs are open.
    const auto lowest = lowestOpen (open);
    if (lowest < 0)
        return {};
    const auto next = lowestOpen (open, lowest + 1);
    if (remembered.kind != InputChoice::single && next >= 0)
        return { remembered.kind, lowest, next };
    return { InputChoice::single, lowest, 0 };
}

std::uint64_t activeInputsOf (juce::AudioIODevice& device)
{
    const auto active = device.getActiveInputChannels();
    std::uint64_t mask = 0;
    for (int i = 0; i < kMaxInputs; ++i)
        if (active[i])
            mask |= bit (i);
    return mask;
}
} // namespace

StandaloneInputs::Picker* StandaloneInputs::Picker::instance = nullptr;

StandaloneInputs::Picker::ListItem::ListItem (std::unique_ptr<InputList> inputList)
    : juce::PopupMenu::CustomComponent (false), list (std::move (inputList))
{
    addAndMakeVisible (*list);
}

StandaloneInputs::Picker::ListItem::~ListItem() = default;

void StandaloneInputs::Picker::ListItem::resized()
{
    list->setTopLeftPosition (0, 0);
}

void StandaloneInputs::Picker::ListItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = list->getWidth();
    idealHeight = list->getHeight();
}

StandaloneInputs::Picker::Picker (juce::StandalonePluginHolder& holder, Config configToUse)
    : config (std::move (configToUse))
{
    // Until a device starts, every input counts as open and the rate as 48 kHz.
    router.prepare (48000.0, ~std::uint64_t{ 0 });
    instance = this;

    if (config.slots.empty())
        config.slots.push_back (Slot{});
    choices.assign (config.slots.size(), InputChoice{});

    memory.read = [this] (const std::string& key)
    {
        auto* settings = settingsNow();
        return settings != nullptr ? settings->getValue (juce::String::fromUTF8 (key.c_str())).toStdString()
                                   : std::string();
    };
    memory.write = [this] (const std::string& key, const std::string& value)
    {
        if (auto* settings = settingsNow())
            settings->setValue (juce::String::fromUTF8 (key.c_str()), juce::String::fromUTF8 (value.c_str()));
    };

    follow();

    {
        // Prepared for the running device before the first block reaches it.
        const juce::ScopedLock lock (holder.deviceManager.getAudioCallbackLock());
        if (auto* device = holder.deviceManager.getCurrentAudioDevice())
            inputsOpened (device);
        holder.inputPicker = this;
    }

    startTimerHz (30);
}

StandaloneInputs::Picker::~Picker()
{
    stopTimer();
    // At a normal quit the holder is gone first; a holder still here must stop calling us.
    if (auto* holder = juce::StandalonePluginHolder::currentInstance)
    {
        const juce::ScopedLock lock (holder->deviceManager.getAudioCallbackLock());
        holder->inputPicker = nullptr;
    }
    instance = nullptr;
}

void StandaloneInputs::Picker::inputsOpened (juce::AudioIODevice* device)
{
    if (device != nullptr)
    {
        // The inputs open may have changed with this start (a JACK device opens those whose ports are connected):
        // the first block routes the remembered choice as they allow, not what the inputs open before allowed.
        const auto open = activeInputsOf (*device);
        const auto remembered = InputPick::unpack (rememberedWord.load (std::memory_order_acquire));
        router.aimWord.store (InputPick::pack (routedWith (remembered, open)), std::memory_order_release);
        router.prepare (device->getCurrentSampleRate(), open);
    }
    started.store (true, std::memory_order_release);
}

void StandaloneInputs::Picker::pick (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                     int numSamples)
{
    router.process (inputs, numInputs, outputs, numOutputs, numSamples);
}

void StandaloneInputs::Picker::timerCallback()
{
    for (int i = 0; i < std::min (count, kMaxInputs); ++i)
        levels[i] = std::max (levels[i] * kMeterFall, router.peak[i].exchange (0.0f));
    follow();
}

juce::PropertySet* StandaloneInputs::Picker::settingsNow() const
{
    auto* holder = juce::StandalonePluginHolder::currentInstance;
    if (holder == nullptr)
        return nullptr;
    if (config.settingsProvider)
        return holder->processor != nullptr ? config.settingsProvider (*holder->processor) : nullptr;
    return holder->settings.get();
}

juce::String StandaloneInputs::Picker::memoryKey() const
{
    return deviceName + config.slots[(size_t) slotIndex].name;
}

void StandaloneInputs::Picker::follow()
{
    auto* holder = juce::StandalonePluginHolder::currentInstance;
    auto* device = holder != nullptr ? holder->deviceManager.getCurrentAudioDevice() : nullptr;
    if (device == nullptr || holder->processor == nullptr)
    {
        count = 0;
        named = nullptr;
        return;
    }

    // A device's inputs are fixed while it runs, and asking a JACK server for its ports is a round trip on
    // every tick: they are counted again only for another device or after a start. The start is taken either
    // way, or a device reopened as a new object would be counted again at the next tick.
    const bool restarted = started.exchange (false, std::memory_order_acq_rel);
    if (device != named || restarted)
    {
        named = device;
        count = std::min (device->getInputChannelNames().size(), kMaxInputs);
    }
    if (count == 0)
        return;

    activeMask = activeInputsOf (*device);
    slotIndex = config.slotSelector
                    ? std::clamp (config.slotSelector (*holder->processor), 0, (int) config.slots.size() - 1)
                    : 0;

    const auto name = holder->deviceManager.getAudioDeviceSetup().inputDeviceName;
    if (name != deviceName)
    {
        deviceName = name;
        if (recall (config, memory, deviceName, *holder->processor, activeMask, count, choices) && config.openAll)
            openInputs (count == kMaxInputs ? ~std::uint64_t{ 0 } : bit (count) - 1);
    }

    const auto remembered = choices[(size_t) slotIndex];
    rememberedWord.store (InputPick::pack (remembered), std::memory_order_release);
    const auto routed = routedWith (remembered, activeMask);
    const auto word = InputPick::pack (routed);
    if (routed.routesAs (current) && router.aimWord.load (std::memory_order_acquire) == word)
        return;
    current = routed;
    router.aimWord.store (word, std::memory_order_release);
}

void StandaloneInputs::Picker::choose (int input, bool shift, bool option)
{
    if (input < 0 || input >= count)
        return;
    openInputs (bit (input));

    // Where the slot stands, judged by what was open before this click.
    const auto present = routedWith (choices[(size_t) slotIndex], activeMask);
    const auto left = present.first;
    const auto right = present.kind == InputChoice::single ? present.first : present.second;

    const auto clicks = config.slots[(size_t) slotIndex].clicks;
    const bool pairs = option && clicks == Clicks::sumOrPair; // Option wins over Shift
    InputChoice chosen;
    if (clicks == Clicks::pairSides)
        chosen = shift ? InputChoice{ InputChoice::pair, left, input } : InputChoice{ InputChoice::pair, input, right };
    else if (input == left || (! shift && ! pairs))
        chosen = { InputChoice::single, input, 0 };
    else if (pairs)
        chosen = { InputChoice::pair, left, input };
    else
        chosen = { InputChoice::summed, std::min (left, input), std::max (left, input) };

    choices[(size_t) slotIndex] = chosen;
    memory.remember (memoryKey().toStdString(), chosen);
    follow();
}

void StandaloneInputs::Picker::openInputs (std::uint64_t mask)
{
    auto* holder = juce::StandalonePluginHolder::currentInstance;
    if (holder == nullptr || (mask & ~activeMask) == 0)
        return;

    auto setup = holder->deviceManager.getAudioDeviceSetup();
    setup.useDefaultInputChannels = false;
    for (int i = 0; i < std::min (count, kMaxInputs); ++i)
        if (mask & bit (i))
            setup.inputChannels.setBit (i);

    // A failed restart is not reported here: follow() works with whatever the device then has open.
    holder->deviceManager.setAudioDeviceSetup (setup, true);
    holder->saveAudioDeviceState();
}

void StandaloneInputs::Picker::addTo (juce::PopupMenu& menu, bool upperCase)
{
    // The list can outlive this picker's interest in it: every callback asks for the live picker.
    InputList::Feed feed;
    feed.picked = [] (int cell)
    {
        const auto* p = instance;
        return p != nullptr
               && (cell == p->current.first || (p->current.kind != InputChoice::single && cell == p->current.second));
    };
    feed.tag = [] (int cell) -> juce::String
    {
        const auto* p = instance;
        if (p == nullptr)
            return {};
        const auto c = p->current;
        if (c.kind == InputChoice::summed && (cell == c.first || cell == c.second))
            return "+";
        if (c.kind == InputChoice::pair && c.first == c.second && cell == c.first)
            return "LR";
        if (c.kind == InputChoice::pair && cell == c.first)
            return "L";
        if (c.kind == InputChoice::pair && cell == c.second)
            return "R";
        return {};
    };
    feed.level = [] (int cell)
    {
        const auto* p = instance;
        return p != nullptr && cell >= 0 && cell < kMaxInputs ? p->levels[cell] : 0.0f;
    };
    feed.click = [] (int cell, juce::ModifierKeys mods)
    {
        if (auto* p = instance)
            p->choose (cell, mods.isShiftDown(), mods.isAltDown());
    };

    auto list = std::make_unique<InputList> (deviceName, count, config.style, std::move (feed));
    menu.addCustomItem (kListItemId, std::make_unique<ListItem> (std::move (list)), nullptr);

    const auto& slot = config.slots[(size_t) slotIndex];
    const auto lines = slot.help.isEmpty() ? helpFor (slot.clicks) : slot.help;
    for (int i = 0; i < lines.size(); ++i)
        menu.addItem (kFirstHelpId + i, upperCase ? lines[i].toUpperCase() : lines[i], false, false);
}
} // namespace vendrel::appkit::standalone_inputs_held
