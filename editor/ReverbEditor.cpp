#include "editor/ReverbEditor.h"

#include "editor/InputPickerActions.h"
#include "editor/Theme.h"
#include "plugin/Card.h"
#include "plugin/ReverbProcessor.h"

#include <algorithm>
#include <cmath>

namespace reverb
{
using ui::winsize::Size;
namespace winsize = ui::winsize;

namespace
{
double secondsNow()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// A mode's inks fade in over five ticks, about a sixth of a second.
constexpr float kFadeStep = 0.2222222f;

// dB per second at which a held de-esser or ducker reduction returns towards 0.
constexpr float kHoldReleaseDbPerSecond = 40.0f;

float held (float shown, float reduction, double dt)
{
    if (shown > reduction)
        return reduction;
    return std::min (0.0f, shown + kHoldReleaseDbPerSecond * static_cast<float> (dt));
}
} // namespace

//==============================================================================
void ReverbEditor::Aspect::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&,
                                        const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    const Size proposed{ bounds.getWidth(), bounds.getHeight() };
    const auto size = isFull && isFull() ? winsize::fit (proposed, proposed) : winsize::constrain (proposed);
    bounds.setSize (size.width, size.height);
}

ReverbEditor::Canvas::Canvas (ReverbEditor& owner) : editor (&owner) {}

ReverbEditor::Canvas::~Canvas() = default;

void ReverbEditor::Canvas::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff101019), 0.0f, juce::Colour (0xff09090e),
                                                       static_cast<float> (getHeight())));
    g.fillAll();
}

void ReverbEditor::Canvas::resized()
{
    editor->layout();
}

//==============================================================================
ReverbEditor::ReverbEditor (ReverbProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor (owner), workspace (owner.workspace),
      settings (owner.settings->file.get()),
      canvas (*this), panes{ std::make_unique<views::SpectrumPane>(), std::make_unique<views::SpectrumPane>(),
                             std::make_unique<views::SpectrumPane>() },
      clock (secondsNow)
{
    raw.bind (processor.parameters);
    scratch.assign (views::Taps::Tap::kCapacity, 0.0f);
    addAndMakeVisible (canvas);

    const bool standalone = owner.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    aspect.isFull = [this, standalone] { return standalone && inFullScreen(); };
    setWantsKeyboardFocus (true);
    setConstrainer (&aspect);
    setResizable (true, true);

    const double scale = std::clamp (setting ("scale", 1.0), 0.75, 2.0);
    const double designWidth = std::clamp (setting ("designWidth", winsize::kMinCanvasWidth),
                                           double (winsize::kMinCanvasWidth), double (winsize::kMaxCanvasWidth));
    wantedSize = winsize::constrain ({ static_cast<int> (std::lround (designWidth * scale)),
                                       static_cast<int> (std::lround (winsize::kDesignHeight * scale)) });
    setSizeTo (winsize::fit (wantedSize, screenArea()));

    if (standalone)
        startInputs();

    // No thread to measure on leaves the decay picture out of this editor only; the next one tries again.
    processor.atlas.build();

    // Register as the telemetry's consumer: a frame published before now is stale, and so are the rings.
    auto& telemetry = processor.telemetry;
    const auto& input = *panes[0];
    telemetry.order.store (input.tierCount > 0 ? input.tiers[0].order : views::SpectrumPane::kMaxOrder);
    telemetry.resetRequest.store (true, std::memory_order_release);
    if (telemetry.fresh.load (std::memory_order_acquire))
        telemetry.fresh.store (false, std::memory_order_release);
    telemetry.clearRequest.store (true);
    telemetry.consumers.fetch_add (1);

    pull (true, 0.0);
    pushInks();
    startTimerHz (30);
}

ReverbEditor::~ReverbEditor()
{
    stopTimer();
    if (sizeDirty)
        saveSize();
    processor.telemetry.consumers.fetch_sub (1);
}

void ReverbEditor::paint (juce::Graphics& g)
{
    g.fillAll (theme::bg);
}

bool ReverbEditor::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::spaceKey) && ! processor.loopPlayer.loops.isEmpty())
    {
        togglePlay();
        return true;
    }
    return false;
}

void ReverbEditor::resized()
{
    if (getHeight() <= 0)
        return;

    const float scale = static_cast<float> (getHeight()) / winsize::kDesignHeight;
    const int canvasWidth = std::clamp (juce::roundToInt (static_cast<float> (getWidth()) / scale),
                                        winsize::kMinCanvasWidth, winsize::kMaxCanvasWidth);
    canvas.setBounds (0, 0, canvasWidth, winsize::kDesignHeight);
    canvas.setTransform (juce::AffineTransform::scale (scale));

    // Full screen is the window's size, not the user's choice.
    if (inFullScreen())
        fittedSize = { getWidth(), getHeight() };

    const Size now{ getWidth(), getHeight() };
    if (now != fittedSize || sizeDirty)
    {
        sizeDirty = true;
        lastResizeAt = clock();
        mouseResize = mouseResize || cornerHeld();
    }
}

void ReverbEditor::parentHierarchyChanged()
{
    titleWindow();
}

void ReverbEditor::timerCallback()
{
    // The restored size is fitted again to the display the window actually opened on.
    if (! placed && getPeer() != nullptr && isShowing())
    {
        placed = true;
        if (! sizeDirty)
            setSizeTo (winsize::fit (wantedSize, screenArea()));
    }

    // A corner drag is saved once released; other resizes once they have rested half a second.
    if (! cornerHeld() && sizeDirty && (mouseResize || clock() - lastResizeAt >= 0.5))
        saveSize();

    pull (false, 0.0);
}

void ReverbEditor::pull (bool first, double dt)
{
    const double now = clock();
    if (dt <= 0.0)
        dt = std::min (now - lastTickAt, 0.2);
    lastTickAt = now;

    auto& telemetry = processor.telemetry;
    TelemetryFrame frame;
    const bool freshFrame = telemetry.fresh.load (std::memory_order_acquire);
    if (freshFrame)
    {
        frame = telemetry.frame;
        telemetry.fresh.store (false, std::memory_order_release);
    }

    auto& taps = telemetry.taps;
    if (first)
    {
        for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
        {
            if (! tap->ready.load (std::memory_order_acquire))
                continue;
            const int size = std::clamp (tap->size, 0, views::Taps::Tap::kCapacity);
            std::copy (tap->snapshot, tap->snapshot + size, scratch.begin());
            tap->ready.store (false, std::memory_order_release);
        }
        return;
    }

    views::tick (*taps.input, *panes[0]);
    views::tick (*taps.wetMid, *panes[1]);
    views::tick (*taps.wetSide, *panes[2]);

    if (freshFrame)
    {
        live.detector = frame.deessLevel;
        live.gainReduction = held (live.gainReduction, frame.deessGr, dt);
        live.duckReduction = held (live.duckReduction, frame.duckGr, dt);
    }

    pushInks();
}

void ReverbEditor::pushInks()
{
    const int mode = static_cast<int> (std::lround (raw.read().mode));
    const auto target = ui::inksFor (mode, settings->getBoolValue ("colourfulModes", true));

    if (! fadeStarted)
    {
        fadeStarted = true;
        inks = fadeFrom = fadeTo = target;
        fadeAt = 1.0f;
        applyInks (target);
        return;
    }

    // A new target fades from what shows now, also from the middle of a fade.
    if (target != fadeTo)
    {
        fadeFrom = inks;
        fadeTo = target;
        fadeAt = 0.0f;
    }
    if (fadeAt >= 1.0f)
        return;

    fadeAt = std::min (1.0f, fadeAt + kFadeStep);
    const float s = fadeAt * fadeAt * (3.0f - 2.0f * fadeAt);
    inks.primary = fadeFrom.primary.interpolatedWith (fadeTo.primary, s);
    inks.secondary = fadeFrom.secondary.interpolatedWith (fadeTo.secondary, s);
    inks.mono = fadeFrom.mono.interpolatedWith (fadeTo.mono, s);
    inks.deess = fadeFrom.deess.interpolatedWith (fadeTo.deess, s);
    inks.duck = fadeFrom.duck.interpolatedWith (fadeTo.duck, s);
    applyInks (inks);
}

// The widgets that take inks hook in here.
void ReverbEditor::applyInks (const ui::Inks&) {}

Size ReverbEditor::screenArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display =
        getPeer() == nullptr ? displays.getPrimaryDisplay() : displays.getDisplayForRect (getScreenBounds());
    if (display == nullptr)
        return {};

    double scale = 1.0;
    double marginX = winsize::kMarginX, marginY = winsize::kMarginY;
    if (getPeer() != nullptr && getHeight() > 0)
    {
        const auto onScreen = localAreaToGlobal (getLocalBounds());
        scale = static_cast<double> (onScreen.getHeight()) / getHeight();

        // X11 may not know a new window's frame yet: the default margins stand then.
        auto* top = getTopLevelComponent();
        if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && top->getPeer() != nullptr)
            if (const auto frame = top->getPeer()->getFrameSizeIfPresent())
            {
                const auto topOnScreen = top->getScreenBounds();
                marginX = frame->getLeftAndRight() + topOnScreen.getWidth() - onScreen.getWidth();
                marginY = frame->getTopAndBottom() + topOnScreen.getHeight() - onScreen.getHeight();
            }
    }

    const auto user = display->userArea;
    return { static_cast<int> (std::floor ((user.getWidth() - marginX) / scale)),
             static_cast<int> (std::floor ((user.getHeight() - marginY) / scale)) };
}

void ReverbEditor::zoomTo (double factor)
{
    if (inFullScreen())
        findParentComponentOfClass<juce::ResizableWindow>()->setFullScreen (false);

    const int canvasWidth = std::clamp (canvas.getWidth(), winsize::kMinCanvasWidth, winsize::kMaxCanvasWidth);
    const auto available = screenArea();
    factor = std::clamp (factor, 0.75, 2.0);
    const auto wanted = winsize::constrain ({ static_cast<int> (std::lround (canvasWidth * factor)),
                                              static_cast<int> (std::lround (factor * winsize::kDesignHeight)) });
    setSizeTo (winsize::fit (wanted, available));
    saveSize();
}

void ReverbEditor::saveSize()
{
    wantedSize = fittedSize = { getWidth(), getHeight() };
    sizeDirty = false;
    mouseResize = false;
    settings->setValue ("scale", static_cast<double> (static_cast<float> (getHeight()) / winsize::kDesignHeight));
    settings->setValue ("designWidth", canvas.getWidth());
    settings->saveIfNeeded();
}

void ReverbEditor::layout()
{
    canvas.repaint();
}

void ReverbEditor::togglePlay()
{
    auto& player = processor.loopPlayer;
    if (player.playing.load())
    {
        player.playing.exchange (false);
        const juce::SpinLock::ScopedLockType locked (player.lock);
        player.readPos = 0.0; // stopping always rewinds
        return;
    }

    const auto loadedName = [&player]
    {
        const juce::SpinLock::ScopedLockType locked (player.lock);
        return player.name;
    };
    if (loadedName().isEmpty() && ! player.loops.isEmpty())
        player.load (player.loops.getFirst());
    if (loadedName().isNotEmpty())
        player.playing.exchange (true);
}

double ReverbEditor::setting (const char* key, double fallback) const
{
    const double value = settings->getDoubleValue (key, fallback);
    return std::isfinite (value) ? value : fallback;
}

bool ReverbEditor::inFullScreen() const
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return false;
    const auto* window = findParentComponentOfClass<juce::ResizableWindow>();
    return window != nullptr && window->isFullScreen();
}

bool ReverbEditor::cornerHeld() const
{
    return resizableCorner != nullptr && resizableCorner->isMouseButtonDown();
}

// A size the editor gives itself is never taken for a user's resize.
void ReverbEditor::setSizeTo (Size size)
{
    fittedSize = size;
    if (getWidth() != size.width || getHeight() != size.height)
        setSize (size.width, size.height);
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

void ReverbEditor::titleWindow()
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName (juce::String::fromUTF8 (card::kCard.fullName().c_str()));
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
} // namespace reverb
