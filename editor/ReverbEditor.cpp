/*
 * Lays the reverb's controls out on a canvas of fixed design height, scales that canvas to the
 * window and drives it from a 30 Hz timer. A tick either keeps meters and holds in time while
 * nothing can be seen (tickHidden), or pulls telemetry, spectra and parameters into the views
 * (pull) and then settles the inks and the decay picture. Edits go the other way: handle() gives a
 * control its parameter with a callback into gesture(), which brackets the edit in the workspace's
 * history. The size is kept in the settings, and fittedSize tells the editor's own sizes from the
 * user's.
 */
#include "editor/ReverbEditor.h"

#include "editor/BuildStamp.h"
#include "editor/InputPickerActions.h"
#include "editor/LoadPanel.h"
#include "editor/Raster.h"
#include "editor/Theme.h"
#include "editor/Tips.h"
#include "plugin/Card.h"
#include "plugin/ReverbProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reverb
{
using ui::winsize::Size;
namespace winsize = ui::winsize;

namespace
{
// Counts from an arbitrary start, so only differences mean anything. The editor reads it through
// clock, for the tick length in elapsed and for the rest period before a resize is saved.
double secondsNow()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// A mode's inks fade in over five ticks, about a sixth of a second.
constexpr float kFadeStep = 0.2222222f;

// dB per second at which a held de-esser or ducker reduction returns towards 0.
constexpr float kHoldReleaseDbPerSecond = 40.0f;

constexpr int kTooltipDelayMs = 500;
// Rows of the tip table for the header's buttons.
constexpr int kOptionsTip = 7;
constexpr int kBypassTip = 8;
constexpr int kFullScreenTip = 9;
constexpr int kLeaveFullScreenTip = 10;
constexpr int kInputTip = 11;
constexpr int kHeaderSlotWidthPx = 30;
constexpr int kPowerGapPx = 18;   // between the input button and the power button
constexpr int kPowerWidthPx = 26; // the power button beside the input button
// showInputWords asks for this much beyond the input button's width: the gap and the power button
// take 18 + 26 = 44 of it, which leaves 4 spare.
constexpr int kPowerRunExtraPx = 48;
constexpr float kBackdropAlpha = 0.65f;
constexpr double kLoadSmoothing = 0.06; // per tick: the footer's load settles over about a second

// The header's trailing slots, counted from the right.
constexpr int kStampSlot = 0;
constexpr int kPowerSlot = 1;
constexpr int kFullScreenSlot = 2;
constexpr int kGearSlot = 3;

// The dim text's alpha over the icon button's idle factor of 0.82: idle, the icon shows the dim text as it is.
constexpr float kIconInkAlphaGain = 1.2195122f;

constexpr float kStampTracking = 0.06f;
constexpr int kStampAir = 13;     // beside the version label's text
constexpr int kStampDotRoom = 15; // for the update dot; 2 without it

// A trim pot the user can put on the footer. The id names both the parameter and, after "face.",
// the setting that keeps its visibility. The pointers are kept in faceTrims, so the strings must
// live as long as the editor, as literals do.
struct FaceTrimRow
{
    const char* id;
    const char* label;
    bool duckInk;
    int tipId;
};
constexpr FaceTrimRow kFaceTrimRows[] = { { "density", "Density", false, 47 }, { "mod", "Mod", false, 48 } };

// Canvas rectangles, design pixels; x counts from the canvas's right edge where negative.
constexpr int kHeaderHeight = 54;
constexpr int kFooterY = 566;
constexpr int kFooterHeight = 34;
constexpr int kBodyY = 76;
constexpr int kBodyHeight = 480;
constexpr int kFaderWidth = 44;
// The four faders start at w - 246, w - 202, w - 158 and w - 114; the last ends at w - 70, six
// pixels before the mix column.
constexpr int kDecayFromRight = 246; // Pre, Tone and Bass follow a fader's width apart
constexpr int kGraphX = 12;
// Counted with kGraphX: 12 + w - 270 puts the graph's right edge at w - 258, twelve pixels short
// of Decay. Moving the faders means changing this too.
constexpr int kGraphWidthLess = 270;
constexpr int kModeBarGap = 14;
constexpr int kModeBarY = 36;
constexpr int kModeBarHeight = 40;
// The bar starts at x0 + 14, so a width of w - x0 - 272 ends it at w - 258, in line with the
// graph, unless kModeBarMaxWidth cuts it shorter.
constexpr int kModeBarRoomLess = 272;
constexpr int kModeBarMaxWidth = 700;
constexpr int kMixFromRight = 64;
constexpr int kMixY = 36;
constexpr int kMixWidth = 52;
// 36 + 520 = 556, the same bottom edge as the body's 76 + 480.
constexpr int kMixHeight = 520;

// The plate behind the faders and the mix column.
constexpr int kPlateMargin = 6;
constexpr int kPlateBelow = 4;
constexpr float kPlateCorner = 10.0f;
constexpr float kPlateOutlineAlpha = 0.14f;
constexpr float kPlateSheenAlpha = 0.06f;
constexpr float kPlateSheenInset = 10.0f;
const juce::Colour kPlateTop (0xff181622);
const juce::Colour kPlateBottom (0xff100f18);

// A held reduction takes a deeper one at once and returns towards 0 at the release rate, but never past the
// reduction the frame reports: a steady reduction is held as it is, not shown alternately held and released.
float held (float shown, float reduction, double dt)
{
    // Reductions are negative dB, so the greater number is the shallower one: with -2 shown and -6
    // reported, -6 shows at once.
    if (shown > reduction)
        return reduction;
    // A 33 ms tick gives back about 1.3 dB: -6 shown with 0 reported becomes -4.7, but with -5.5
    // reported it stops at -5.5. The 0 keeps a positive report from showing as gain.
    return std::min ({ 0.0f, reduction, shown + kHoldReleaseDbPerSecond * static_cast<float> (dt) });
}
} // namespace

//==============================================================================
void ReverbEditor::Aspect::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&,
                                        const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    // In full screen the window dictates the size, so the proposal serves as both the wanted size
    // and the room for it. Only width and height are changed; the position stays as proposed.
    const Size proposed{ bounds.getWidth(), bounds.getHeight() };
    const auto size = isFull && isFull() ? winsize::fit (proposed, proposed) : winsize::constrain (proposed);
    bounds.setSize (size.width, size.height);
}

ReverbEditor::Canvas::Canvas (ReverbEditor& owner) : editor (&owner)
{
    // True because paint lays a picture without alpha over the whole canvas. JUCE may then leave
    // out whatever lies behind it.
    setOpaque (true);
}

ReverbEditor::Canvas::~Canvas() = default;

// The gradient and the plate are kept as a picture in device pixels, so that a repaint under a
// moving child only lays pixels. It is rendered again when it was dropped, or when the pixel scale
// or the size in pixels changed.
void ReverbEditor::Canvas::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Rounded up so that a last, partly covered pixel has a column too: 601 units at a scale of
    // 1.5 need 902 pixels, not 901. At least 1, since an image cannot be empty.
    const int width = std::max (1, (int) std::ceil ((float) getWidth() * scale));
    const int height = std::max (1, (int) std::ceil ((float) getHeight() * scale));
    if (background.isNull() || scale != backgroundScale || background.getWidth() != width
        || background.getHeight() != height)
    {
        // The last argument leaves the pixels uncleared, so the gradient has to fill the whole
        // picture before the plate goes on top.
        background = juce::Image (juce::Image::RGB, width, height, false);
        backgroundScale = scale;
        juce::Graphics picture (background);
        picture.addTransform (juce::AffineTransform::scale (scale));
        picture.setGradientFill (juce::ColourGradient::vertical (
            juce::Colour (0xff101019), 0.0f, juce::Colour (0xff09090e), static_cast<float> (getHeight())));
        picture.fillAll();
        editor->paintPlate (picture);
    }
    ui::raster::drawPixelForPixel (g, background, juce::AffineTransform::scale (scale), *this);
}

// Needed when only the faders move: neither size nor scale changes then, and paint would go on
// showing the plate in its old place.
void ReverbEditor::Canvas::backgroundChanged()
{
    background = {};
    repaint();
}

void ReverbEditor::Canvas::resized()
{
    // Children are placed in design units, so only a new canvas width asks for a layout. A window
    // scaled in proportion changes the canvas's transform alone.
    editor->layout();
}

// Joins the two buttons into one component, so that both fit the single header slot that the power
// button fills alone in a plugin. It keeps plain pointers and owns neither, and both must be
// constructed before it.
ReverbEditor::PowerRun::PowerRun (InputButton& input, ui::PowerButton& power)
    : inputButton (&input), powerButton (&power)
{
    addAndMakeVisible (input);
    addAndMakeVisible (power);
}

ReverbEditor::PowerRun::~PowerRun() = default;

void ReverbEditor::PowerRun::resized()
{
    // With an input button 80 wide, the power button spans 98 to 124.
    const int w = inputButton->width();
    inputButton->setBounds (0, 0, w, getHeight());
    powerButton->setBounds (w + kPowerGapPx, 0, kPowerWidthPx, getHeight());
}

//==============================================================================
ReverbEditor::ReverbEditor (ReverbProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor (owner), workspace (owner.workspace),
      settings (owner.settings->file.get()), tooltips (*this, kTooltipDelayMs, tipLook), canvas (*this),
      powerRun (inputButton, power),
      stamp (owner.updates, juce::AudioProcessor::getWrapperTypeDescription (owner.wrapperType)),
      fullScreenButton (vendrel::appkit::IconButton::cornersOut),
      leaveFullScreenButton (vendrel::appkit::IconButton::cornersIn),
      header (owner.workspace), panes{ std::make_unique<views::SpectrumPane>(), std::make_unique<views::SpectrumPane>(),
                                       std::make_unique<views::SpectrumPane>() },
      modeBar (handle ("mode")), decay (handle (params::kModeDecay[modeIndex()].id), "Decay", theme::violet),
      pre (handle ("predelay"), "Pre", theme::violet),
      tone (handle (params::kModeTone[modeIndex()].id), "Tone", theme::violet),
      bass (handle ("bass"), "Bass", theme::violet),
      graph (ui::SpectrumView::Handles::of ([this] (const char* id) { return handle (id); }), *panes[0], *panes[1],
             *panes[2]),
      mixColumn (handle ("mix"), handle ("duck")), bypassHandle (owner.bypass, {}),
      badge (owner.updates, badgeConfig(), juce::AudioProcessor::getWrapperTypeDescription (owner.wrapperType)),
      clock (secondsNow)
{
    // Comes before pull and pushInks at the end of the constructor, which read the parameters
    // through raw.
    raw.bind (processor.parameters);
    // Sized once for the largest snapshot, so the copy in pull needs no allocation.
    scratch.assign (views::Taps::Tap::kCapacity, 0.0f);
    addAndMakeVisible (canvas);

    const bool standalone = owner.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    canvas.addAndMakeVisible (header);
    gear.setTooltip (ui::tipText (kOptionsTip));
    power.onClick = [this] { toggleBypass(); };
    power.setTooltip (ui::tipText (kBypassTip));
    auto& productHeader = header.productHeader;
    if (standalone)
    {
        startInputs();
        inputButton.normal = theme::textDim;
        inputButton.hover = theme::text;
        inputButton.setTooltip (ui::tipText (kInputTip));
        showInputWords (inputWords());
    }
    else
    {
        productHeader.fillSlot (productHeader.trailing[kPowerSlot], &power, kHeaderSlotWidthPx);
    }
    productHeader.fillSlot (productHeader.trailing[kGearSlot], &gear, kHeaderSlotWidthPx);
    stamp.setFace (productHeader.theme.face, kStampTracking);
    stamp.setInks (productHeader.theme.textDim, productHeader.theme.text, productHeader.theme.mark);
    stamp.onClick = [this] { badge.showAbout (this, 0); };
    // The text's width plus 13 of air, and 15 for the update dot or 2 without it: a text 60 wide
    // takes 88 with the dot and 75 without.
    productHeader.fillSlot (productHeader.trailing[kStampSlot], &stamp,
                            std::max (0, juce::roundToInt (stamp.textWidth (stamp.shortText))
                                             + (stamp.updateShown ? kStampDotRoom : 2) + kStampAir));
    if (standalone)
    {
        const auto dim = theme::textDim.withMultipliedAlpha (kIconInkAlphaGain);
        for (auto* button : { &fullScreenButton, &leaveFullScreenButton })
        {
            button->ink = dim;
            // Captures copies of the pointer and the colour: both locals are gone by the time the
            // pointer first moves over the button.
            button->onStateChange = [button, dim] { button->ink = button->isOver() ? theme::text : dim; };
        }
        fullScreenButton.setTooltip (ui::tipText (kFullScreenTip));
        leaveFullScreenButton.setTooltip (ui::tipText (kLeaveFullScreenTip));
        fullScreenButton.onClick = [this] { setFullScreen (true); };
        leaveFullScreenButton.onClick = [this] { setFullScreen (false); };
        productHeader.fillSlot (productHeader.trailing[kFullScreenSlot], &fullScreenButton, kHeaderSlotWidthPx);
    }
    // Every pixel is the editor's or the canvas's: nothing behind the editor is painted for it.
    setOpaque (true);

    curve.pickScale.setMinSpan (setting ("glassMinSeconds", graph::PickScale::kDefaultMinSpan));

    // The mode can change between two ticks, from the host for instance. Checking it before an
    // edit keeps the edit from going to the previous mode's parameter.
    decay.beforeEdit = tone.beforeEdit = [this] { syncModeFaders(); };
    decay.tipId = 16;
    pre.tipId = 17;
    tone.tipId = 18;
    bass.tipId = 19;
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{ &modeBar, &decay, &pre, &tone, &graph, &mixColumn, &footer, &bass })
        canvas.addAndMakeVisible (child);

    // The switches' state lives in the workspace: a click changes it there, and the column shows
    // it when showSwitches runs in the next pull.
    mixColumn.onLock = [this] { workspace.setMixLocked (! workspace.mixLock.load()); };
    mixColumn.onWetOnly = [this] { workspace.setWetOnly (! workspace.wetOnly.load()); };
    graph.setShowStrip (settings->getBoolValue ("balanceStrip", true));
    // The graph calls back here for the decay shapes, and pull tells it through backdropChanged
    // when they would come out different.
    graph.backdrop = [this] (juce::Rectangle<float> area, ui::PickCurve::Shapes& shapes)
    { curve.shape (area, kBackdropAlpha, shapes); };

    for (const auto& row : kFaceTrimRows)
    {
        const auto ink = row.duckInk ? theme::duckInk : theme::violet;
        auto pot = std::make_unique<ui::TrimPot> (handle (row.id), row.label, ink);
        pot->setTooltip (ui::tipText (row.tipId));
        pot->onReadout = [this] (const juce::String& label, const juce::String& value, bool active)
        { footer.setReadout (label, value, active); };
        // The plain pointer is taken before the pot is moved into the footer, which owns it from
        // then on. It stays valid only while the footer keeps the pot.
        faceTrims.push_back ({ row.id, pot.get(), row.duckInk });
        auto& added = *pot;
        footer.add (std::move (pot));
        added.setVisible (onFace (row.id));
    }
    // Laid out once all pots are in and their visibility is set, as setOnFace does after changing
    // one.
    footer.resized();

    footer.onPlay = [this] { togglePlay(); };
    footer.onLoad = [this] { LoadPanel::open (processor, footer.loadAnchor); };
    gear.onClick = [this] { showOptions(); };
    footer.onPick = [this] { showLoopMenu(); };
    inputButton.onClick = [this] { showInputMenu(); }; // on screen only in the standalone application
    badge.titleFace = vendrel::appkit::brand::wordmarkTypeface();
    canvas.addChildComponent (badge);
    header.toFront (false);

    aspect.isFull = [this, standalone] { return standalone && inFullScreen(); };
    setWantsKeyboardFocus (true);
    // The destructor must take this back, or the desktop would go on calling a deleted editor.
    juce::Desktop::getInstance().addFocusChangeListener (this);
    setConstrainer (&aspect);
    setResizable (true, true);

    const double scale = std::clamp (setting ("scale", 1.0), 0.75, 2.0);
    const double designWidth = std::clamp (setting ("designWidth", winsize::kMinCanvasWidth),
                                           double (winsize::kMinCanvasWidth), double (winsize::kMaxCanvasWidth));
    // The size the user chose, kept apart from what fits the screen now: no window exists yet, so
    // timerCallback fits this same size again once the display is known.
    wantedSize = winsize::constrain ({ static_cast<int> (std::lround (designWidth * scale)),
                                       static_cast<int> (std::lround (winsize::kDesignHeight * scale)) });
    setSizeTo (winsize::fit (wantedSize, screenArea()));

    // No thread to measure on leaves the decay picture out of this editor only; the next one tries again.
    processor.atlas.build();

    // Register as the telemetry's consumer: a frame published before now is stale, and so are the rings.
    auto& telemetry = processor.telemetry;
    const auto& input = *panes[0];
    telemetry.order.store (input.tierCount > 0 ? input.tiers[0].order : views::SpectrumPane::kMaxOrder);
    telemetry.resetRequest.store (true, std::memory_order_release);
    // The flag is cleared without reading the frame, which hands the slot back to the writer.
    if (telemetry.fresh.load (std::memory_order_acquire))
        telemetry.fresh.store (false, std::memory_order_release);
    telemetry.clearRequest.store (true);
    // Counted only after the requests above are stored, so that a reader who sees the new count
    // finds them as well. The destructor counts it down again.
    telemetry.consumers.fetch_add (1);

    // The window's mapping (which a minimised window loses) comes from X's own reports, without asking the server.
    seen = [this]
    {
        // Three things must hold: each component up to the top is visible, a peer exists, and X
        // reports the window as visible. The handle is passed on at each call, because a new peer
        // brings a new window.
        auto* peer = getPeer();
        for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
            if (! c->isVisible())
                return false;
        if (peer == nullptr)
            return false;
        xWindow.watch (peer->getNativeHandle());
        return xWindow.visible();
    };

    // Starts the clock for elapsed and empties the taps, so that the first timer tick measures a
    // sensible step and sees no snapshot from before this editor.
    pull (true, 0.0);
    // The first call sets the inks outright instead of fading, so the first paint already has the
    // mode's colours.
    pushInks();
    startTimerHz (30);
}

ReverbEditor::~ReverbEditor()
{
    // A menu is deleted on a later turn of the message loop than the one that closes it, so an open one can
    // outlive this editor and the processor: its rows let go of their parameters now, while a gesture they hold
    // can still be ended, and the menus close with the editor.
    for (const auto& row : tailRows)
        if (row != nullptr)
            row->letGo();
    juce::PopupMenu::dismissAllActiveMenus();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    stopTimer();
    // A resize that has not yet rested long enough for the timer to save it would be lost here.
    if (sizeDirty)
        saveSize();
    processor.telemetry.consumers.fetch_sub (1);
}

void ReverbEditor::paint (juce::Graphics& g)
{
    // The canvas paints every pixel it covers whole: only what lies beside it is the editor's to fill.
    const auto covered = canvas.getLocalBounds().toFloat().transformedBy (canvas.getTransform());
    // Rounded inwards, near edges up and far edges down, so that a pixel the canvas covers only in
    // part is still filled here: a right edge at 899.6 leaves the column at 899 to the editor.
    const int left = (int) std::ceil (covered.getX()), top = (int) std::ceil (covered.getY());
    g.excludeClipRegion (
        { left, top, (int) std::floor (covered.getRight()) - left, (int) std::floor (covered.getBottom()) - top });
    g.fillAll (theme::bg);
}

bool ReverbEditor::keyPressed (const juce::KeyPress& key)
{
    // Space without any loops, like Escape outside full screen, is not used up here but goes on to
    // the header.
    if (key == juce::KeyPress (juce::KeyPress::spaceKey) && ! processor.loopPlayer.loops.isEmpty())
    {
        togglePlay();
        return true;
    }
    if (key == juce::KeyPress (juce::KeyPress::escapeKey) && inFullScreen())
    {
        setFullScreen (false);
        return true;
    }
    return header.handleKey (key);
}

void ReverbEditor::resized()
{
    // The scale would be 0 and the division by it below would have no usable result.
    if (getHeight() <= 0)
        return;

    // Height alone sets the scale, and the width then decides how many design units fit: at twice
    // the design height, a window 2000 wide shows a canvas of 1000, if the limits allow it. Past
    // the limits the editor's background shows beside the canvas.
    const float scale = static_cast<float> (getHeight()) / winsize::kDesignHeight;
    const int canvasWidth = std::clamp (juce::roundToInt (static_cast<float> (getWidth()) / scale),
                                        winsize::kMinCanvasWidth, winsize::kMaxCanvasWidth);
    canvas.setBounds (0, 0, canvasWidth, winsize::kDesignHeight);
    canvas.setTransform (juce::AffineTransform::scale (scale));

    // Full screen is the window's size, not the user's choice.
    if (inFullScreen())
        fittedSize = { getWidth(), getHeight() };

    const Size now{ getWidth(), getHeight() };
    // A size other than the one the editor last gave itself is the user's. Once dirty it stays so
    // until saved, even if a drag passes back through fittedSize, and each further resize starts
    // the rest period again.
    if (now != fittedSize || sizeDirty)
    {
        sizeDirty = true;
        lastResizeAt = clock();
        // Kept once set: the corner may be up again by the time the timer looks, and the size is
        // then saved at once instead of after the rest.
        mouseResize = mouseResize || cornerHeld();
    }
}

void ReverbEditor::parentHierarchyChanged()
{
    // Only now can there be a window to name; in the constructor the editor has no parent yet.
    titleWindow();
}

void ReverbEditor::globalFocusChanged (juce::Component* focused)
{
    if (! isShowing() || isCurrentlyBlockedByAnotherModalComponent())
        return;
    // Focus that lands on a parent, or on nothing while the window itself has it, is taken back so
    // that keys reach keyPressed. Focus on a child, such as a text field, is left alone.
    const bool aroundMe =
        focused != nullptr ? focused->isParentOf (this) : getPeer() != nullptr && getPeer()->isFocused();
    if (aroundMe)
        grabKeyboardFocus();
}

void ReverbEditor::timerCallback()
{
    // The restored size is fitted again to the display the window actually opened on.
    if (! placed && getPeer() != nullptr && isShowing())
    {
        // Done once, and the size is left alone if the user has already changed it.
        placed = true;
        if (! sizeDirty)
            setSizeTo (winsize::fit (wantedSize, screenArea()));
    }

    // A corner drag is saved once released; other resizes once they have rested half a second.
    if (! cornerHeld() && sizeDirty && (mouseResize || clock() - lastResizeAt >= 0.5))
        saveSize();

    // Comes after the saving above, so that a window hidden right after a drag still has its size
    // saved.
    if (seen && ! seen())
    {
        tickHidden();
        return;
    }
    if (hidden)
        redrawAfterHidden();
    pull (false, 0.0);
}

// A dt of 0 or less asks for the measured time since the last call, at most 0.2 s: after a stall
// of 3 s the meters and glides move by 0.2 s instead of jumping. A positive dt is returned as
// given. Call it once per tick, since a second call would measure almost nothing.
double ReverbEditor::elapsed (double dt)
{
    const double now = clock();
    if (dt <= 0.0)
        dt = std::min (now - lastTickAt, 0.2);
    lastTickAt = now;
    return dt;
}

// The flag hands the frame over: the acquire makes the writer's values visible, and the release
// gives the slot back only after the copy is complete. Clearing the flag first would let the
// writer change the frame during the copy. When it returns false, `frame` is untouched.
bool ReverbEditor::takeFrame (TelemetryFrame& frame)
{
    auto& telemetry = processor.telemetry;
    if (! telemetry.fresh.load (std::memory_order_acquire))
        return false;
    frame = telemetry.frame;
    telemetry.fresh.store (false, std::memory_order_release);
    return true;
}

// Runs only on ticks that brought a frame; on the others the values shown stay as they are. The
// detector level is shown as reported, while the two reductions pass through held.
void ReverbEditor::hold (const TelemetryFrame& frame, double dt)
{
    live.detector = frame.deessLevel;
    live.gainReduction = held (live.gainReduction, frame.deessGr, dt);
    live.duckReduction = held (live.duckReduction, frame.duckGr, dt);
}

void ReverbEditor::tickHidden()
{
    // Makes the first tick after the window shows again go through redrawAfterHidden.
    hidden = true;
    const double dt = elapsed (0.0);
    // The meters and the holds keep time, so that they are right the moment the editor shows again.
    TelemetryFrame frame;
    if (takeFrame (frame))
    {
        mixColumn.meters.fold (frame, dt);
        hold (frame, dt);
    }
    // No spectrum work: each snapshot goes back unread, so that the one waiting when the editor shows is fresh.
    // What the panes' last snapshots held tells nothing of the next ones.
    auto& taps = processor.telemetry.taps;
    for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
        tap->ready.store (false, std::memory_order_release);
    silences = {};
    // Keeps the scale gliding. The result is not needed, as redrawAfterHidden marks the backdrop
    // changed in any case.
    updateCurve (dt);
}

void ReverbEditor::redrawAfterHidden()
{
    // Runs just before pull in the same tick, which fills in again what is reset here.
    hidden = false;
    // The next snapshot replaces what the panes held before the editor was hidden, the inks are the mode's at
    // once, and everything is painted afresh from the state this tick brings.
    for (auto& pane : panes)
        for (int t = 0; t < pane->tierCount; ++t)
            pane->tiers[t].primed = false;
    fadeStarted = false;
    graph.backdropChanged();
    repaint();
}

// The order matters. The spectra and the holds come before graph.refresh, which is handed both.
// The mode's faders are bound to their parameters before they refresh, or they would show the old
// mode's values for a tick. The inks are settled before updateCurve, which copies them into the
// decay picture.
void ReverbEditor::pull (bool first, double dt)
{
    dt = elapsed (dt);
    auto& telemetry = processor.telemetry;
    TelemetryFrame frame;
    const bool freshFrame = takeFrame (frame);

    auto& taps = telemetry.taps;
    // The constructor's call ends here: the frame it took is dropped and no view is refreshed.
    if (first)
    {
        for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
        {
            if (! tap->ready.load (std::memory_order_acquire))
                continue;
            // Held to the size of scratch, so the copy cannot run past its end.
            const int size = std::clamp (tap->size, 0, views::Taps::Tap::kCapacity);
            std::copy (tap->snapshot, tap->snapshot + size, scratch.begin());
            tap->ready.store (false, std::memory_order_release);
        }
        return;
    }

    // Every pane ticks, whatever the ones before it returned.
    bool newSpectrum = views::tick (*taps.input, *panes[0], &silences[0]);
    // The call stands to the left of ||, which skips its right side once the left is true.
    newSpectrum = views::tick (*taps.wetMid, *panes[1], &silences[1]) || newSpectrum;
    newSpectrum = views::tick (*taps.wetSide, *panes[2], &silences[2]) || newSpectrum;

    showSwitches();
    // The column gets the time even without a frame.
    mixColumn.refresh (freshFrame ? &frame : nullptr, dt);

    if (freshFrame)
        hold (frame, dt);

    ui::CurveFrame curveFrame{ raw.read(), telemetry.sampleRate.load() };
    // Only this copy of the parameters is changed: the graph draws the curve fully wet while the
    // mix parameter keeps its value.
    if (workspace.wetOnlyPublished.load())
        curveFrame.params.mix = 100.0f;

    graph.refresh (curveFrame, newSpectrum, live);
    modeBar.refresh();
    syncModeFaders();
    for (auto* fader : { &decay, &pre, &tone, &bass })
        fader->refresh();
    footer.refresh();

    // Each tick closes 6 % of the distance: from 0 towards a steady 10 it shows 0.6, then about
    // 1.16, and about 8.4 after 30 ticks.
    footer.smoothedLoad +=
        static_cast<float> ((processor.loadStats.smoothedTotal.load() - footer.smoothedLoad) * kLoadSmoothing);
    // Rounded to tenths, so that small movements of the load do not change the figure shown.
    footer.showLoad (std::round (footer.smoothedLoad * 10.0f) / 10.0f);

    auto& player = processor.loopPlayer;
    footer.setPlayer (! player.loops.isEmpty(), player.playing.load(), player.loadedName());

    showBypass();

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        // Looked at on each pull, since the input can change without the editor being told; the
        // header slot is filled again only when the words differ.
        if (const auto words = inputWords(); words != inputButton.text)
            showInputWords (words);
        showFullScreenGlyph();
    }
    header.refresh();

    pushInks();

    if (updateCurve (dt))
        graph.backdropChanged();
}

// Returns whether the backdrop would look different: through its inks, its picture or its scale.
// Until the atlas is ready only the scale is ticked.
bool ReverbEditor::updateCurve (double dt)
{
    bool changed = false;
    const auto& atlas = processor.atlas.atlas;
    if (atlas.ready.load (std::memory_order_acquire))
    {
        changed = curve.inks.primary != inks.primary || curve.inks.secondary != inks.secondary;
        curve.inks = inks;
        // The picture follows from the settings and the rate alone: it is assembled again only when they move,
        // and otherwise only shown to the scale again (its shortest span may have changed).
        const auto chain = raw.read();
        const double rate = processor.telemetry.sampleRate.load();
        // Comparing bytes can at worst assemble a picture once too often, for instance for 0 and
        // -0. The rate is tested as "not equal to" through ==, so that a NaN counts as changed.
        if (! pictured || std::memcmp (&chain, &picturedFor, sizeof (chain)) != 0 || ! (rate == picturedRate))
        {
            pictured = true;
            picturedFor = chain;
            picturedRate = rate;
            // setPicture comes first in the expression: after ||, it would be skipped whenever the
            // inks had changed.
            changed = curve.setPicture (atlas.assemble (chain, rate)) || changed;
        }
        else
        {
            changed = curve.setPicture (curve.picture) || changed;
        }
    }
    // Again the call comes first, or the glide would stand still on ticks where something else
    // changed.
    return curve.tick (dt) || changed;
}

void ReverbEditor::pushInks()
{
    // The parameter is a float, so it is rounded to the nearest mode.
    const int mode = static_cast<int> (std::lround (raw.read().mode));
    const bool colourful = settings->getBoolValue ("colourfulModes", true);
    const auto modeColour = colourful ? ui::modeInk (mode) : theme::orange;
    // The header repaints its mark, registers and preset name for an ink: only a new one is handed over.
    if (! headerInked || modeColour != headerInk)
    {
        // Needed besides the colour: before the first call headerInk holds nothing the header was
        // given, and could match by chance.
        headerInked = true;
        headerInk = modeColour;
        header.setModeInk (modeColour);
    }
    badge.config.makerInk = vendrel::appkit::chrome::kMakerInk;
    badge.config.productInk = modeColour;
    badge.config.productHover = modeColour.brighter (0.3f);
    const auto target = ui::inksFor (mode, colourful);

    if (! fadeStarted)
    {
        // With both ends on the target and fadeAt at 1 no fade is running, and later calls return
        // early until the target changes.
        fadeStarted = true;
        inks = fadeFrom = fadeTo = target;
        fadeAt = 1.0f;
        graph.setGroundInks (target);
        applyInks (target);
        return;
    }

    // A new target fades from what shows now, also from the middle of a fade; the graph's background,
    // a cached picture, takes it at once.
    if (target != fadeTo)
    {
        fadeFrom = inks;
        fadeTo = target;
        fadeAt = 0.0f;
        graph.setGroundInks (target);
    }
    if (fadeAt >= 1.0f)
        return;

    fadeAt = std::min (1.0f, fadeAt + kFadeStep);
    // Eases in and out. fadeAt goes 0.22, 0.44, 0.67, 0.89 and then 1, where min cuts off 1.11; at
    // 0.44 s is about 0.42, and at 1 it is exactly 1, so the fade ends on the target itself.
    const float s = fadeAt * fadeAt * (3.0f - 2.0f * fadeAt);
    inks.primary = fadeFrom.primary.interpolatedWith (fadeTo.primary, s);
    inks.secondary = fadeFrom.secondary.interpolatedWith (fadeTo.secondary, s);
    inks.mono = fadeFrom.mono.interpolatedWith (fadeTo.mono, s);
    inks.deess = fadeFrom.deess.interpolatedWith (fadeTo.deess, s);
    inks.duck = fadeFrom.duck.interpolatedWith (fadeTo.duck, s);
    applyInks (inks);
}

void ReverbEditor::applyInks (const ui::Inks& set)
{
    graph.setInks (set);
    // Compared first here and below, because this runs on each tick of a fade, and a control whose
    // ink did not move need not be painted again.
    if (mixColumn.inks != set)
    {
        mixColumn.inks = set;
        mixColumn.repaint();
    }
    for (auto* fader : { &decay, &pre, &tone, &bass })
        if (fader->colour != set.primary)
        {
            fader->colour = set.primary;
            fader->repaint();
        }
    const bool colourful = settings->getBoolValue ("colourfulModes", true);
    if (modeBar.colourful != colourful)
    {
        modeBar.colourful = colourful;
        modeBar.repaint();
    }
    for (const auto& trim : faceTrims)
    {
        const auto ink = trim.duckInk ? set.duck : set.primary;
        if (trim.pot->colour != ink)
        {
            trim.pot->colour = ink;
            trim.pot->repaint();
        }
    }
}

Size ReverbEditor::screenArea() const
{
    // When set, this function stands in for the real displays.
    if (screen)
        return screen();

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // Without a peer the editor has no place on screen, so the primary display is assumed;
    // timerCallback asks again once the window is open.
    const auto* display =
        getPeer() == nullptr ? displays.getPrimaryDisplay() : displays.getDisplayForRect (getScreenBounds());
    if (display == nullptr)
        return {};

    double scale = 1.0;
    double marginX = winsize::kMarginX, marginY = winsize::kMarginY;
    if (getPeer() != nullptr && getHeight() > 0)
    {
        const auto onScreen = localAreaToGlobal (getLocalBounds());
        // Screen units per editor unit: an editor 600 high that takes up 900 on screen gives 1.5.
        // The room on the display is divided by it below.
        scale = static_cast<double> (onScreen.getHeight()) / getHeight();

        // X11 may not know a new window's frame yet: the default margins stand then.
        auto* top = getTopLevelComponent();
        if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && top->getPeer() != nullptr)
            if (const auto frame = top->getPeer()->getFrameSizeIfPresent())
            {
                const auto topOnScreen = top->getScreenBounds();
                // The frame plus whatever the window holds beside the editor: with a frame of 8
                // and a window 4 wider than the editor, 12.
                marginX = frame->getLeftAndRight() + topOnScreen.getWidth() - onScreen.getWidth();
                marginY = frame->getTopAndBottom() + topOnScreen.getHeight() - onScreen.getHeight();
            }
    }

    const auto user = display->userArea;
    // Rounded down so that the size never exceeds the room: (1920 - 20) / 1.5 = 1266.7 gives 1266.
    return { static_cast<int> (std::floor ((user.getWidth() - marginX) / scale)),
             static_cast<int> (std::floor ((user.getHeight() - marginY) / scale)) };
}

void ReverbEditor::zoomTo (double factor)
{
    if (inFullScreen())
    {
        // Full screen has to end first, as the window would otherwise go on dictating the size.
        // The pointer is not null: inFullScreen has just found the same window.
        findParentComponentOfClass<juce::ResizableWindow>()->setFullScreen (false);
        showFullScreenGlyph();
    }

    // Zooming keeps the canvas's width in design units and changes only the scale.
    const int canvasWidth = std::clamp (canvas.getWidth(), winsize::kMinCanvasWidth, winsize::kMaxCanvasWidth);
    const auto available = screenArea();
    factor = std::clamp (factor, 0.75, 2.0);
    const auto wanted = winsize::constrain ({ static_cast<int> (std::lround (canvasWidth * factor)),
                                              static_cast<int> (std::lround (factor * winsize::kDesignHeight)) });
    setSizeTo (winsize::fit (wanted, available));
    // Saved explicitly, because resized does not mark a size from setSizeTo as one to save.
    saveSize();
}

void ReverbEditor::saveSize()
{
    // The current size becomes both the wanted and the fitted one, so that resized sees no change
    // until the next real resize.
    wantedSize = fittedSize = { getWidth(), getHeight() };
    sizeDirty = false;
    mouseResize = false;
    // Stored as a scale and a width in design units, which the constructor multiplies again: 1000
    // at 1.5 opens 1500 wide.
    settings->setValue ("scale", static_cast<double> (static_cast<float> (getHeight()) / winsize::kDesignHeight));
    settings->setValue ("designWidth", canvas.getWidth());
    settings->saveIfNeeded();
}

void ReverbEditor::layout()
{
    const int w = canvas.getWidth();
    header.setBounds (0, 0, w, kHeaderHeight);
    footer.setBounds (0, kFooterY, w, kFooterHeight);
    int x = w - kDecayFromRight;
    for (auto* fader : { &decay, &pre, &tone, &bass })
    {
        fader->setBounds (x, kBodyY, kFaderWidth, kBodyHeight);
        x += kFaderWidth;
    }
    graph.setBounds (kGraphX, kBodyY, w - kGraphWidthLess, kBodyHeight);
    // The bar starts where the header's blister ends, so the header must have its bounds before
    // this is read.
    const int x0 = std::max (-2, header.productHeader.blister.getRight());
    modeBar.setBounds (x0 + kModeBarGap, kModeBarY, std::min (w - x0 - kModeBarRoomLess, kModeBarMaxWidth),
                       kModeBarHeight);
    mixColumn.setBounds (w - kMixFromRight, kMixY, kMixWidth, kMixHeight);
    canvas.backgroundChanged(); // the plate follows the faders and the mix column
}

void ReverbEditor::paintPlate (juce::Graphics& g) const
{
    // Decay and the mix column are the two ends, and their union takes in the faders between them.
    // It runs from w - 246 to w - 12 and from 36 to 556; with the margins, the plate is 246 by 530
    // at (w - 252, 30).
    auto r = decay.getBounds();
    if (! mixColumn.getBounds().isEmpty())
        r = r.isEmpty() ? mixColumn.getBounds() : r.getUnion (mixColumn.getBounds());

    const float top = static_cast<float> (r.getY() - kPlateMargin);
    const juce::Rectangle<float> plate (static_cast<float> (r.getX() - kPlateMargin), top,
                                        static_cast<float> (std::max (0, r.getWidth() + 2 * kPlateMargin)),
                                        static_cast<float> (std::max (0, r.getHeight() + kPlateMargin + kPlateBelow)));
    g.setGradientFill (juce::ColourGradient::vertical (kPlateTop, plate.getY(), kPlateBottom, plate.getBottom()));
    g.fillRoundedRectangle (plate, kPlateCorner);

    // Moved in by half a unit, so that the one-unit line lies wholly inside the plate's edge and
    // not half outside it.
    g.setColour (theme::violet.withAlpha (kPlateOutlineAlpha));
    g.drawRoundedRectangle (plate.getX() + 0.5f, plate.getY() + 0.5f, std::max (0.0f, plate.getWidth() - 1.0f),
                            std::max (0.0f, plate.getHeight() - 1.0f), kPlateCorner, 1.0f);

    g.setColour (juce::Colours::white.withAlpha (kPlateSheenAlpha));
    const float sheenY = static_cast<float> (static_cast<int> (top) + 1);
    g.drawLine (plate.getX() + kPlateSheenInset, sheenY, plate.getRight() - kPlateSheenInset, sheenY);
}

void ReverbEditor::togglePlay()
{
    auto& player = processor.loopPlayer;
    if (player.playing.load())
    {
        // Playing is switched off before the position is rewound. The position itself is written
        // under the player's lock, which is held for this one assignment only.
        player.playing.exchange (false);
        const juce::SpinLock::ScopedLockType locked (player.lock);
        player.readPos = 0.0; // stopping always rewinds
        return;
    }

    // With loops at hand but none loaded, the first one is loaded. If no name is there afterwards,
    // playing stays off.
    if (player.loadedName().isEmpty() && ! player.loops.isEmpty())
        loadLoop (player.loops.getFirst());
    if (player.loadedName().isNotEmpty())
        player.playing.exchange (true);
}

vendrel::appkit::VersionBadge::Config ReverbEditor::badgeConfig()
{
    using vendrel::appkit::textOf;
    vendrel::appkit::VersionBadge::Config config;
    config.card = card::kCard;
    config.productPage = textOf (card::kCard.page) + "?utm_source=" + textOf (card::kCard.slug) + "&utm_medium=plugin";
    config.edition = "Freeware";
    config.commit = build::commit;
    config.buildStamp = build::stamp;
    config.dirty = build::dirty;
    // The core library is built from this same tree, so its row carries this build's commit.
    config.dependencies = { { "vendrel-core", build::commit, {}, {}, "local" } };
    config.productEmblem = [] (juce::Graphics& g, float cx, float cy, float size) {
        ui::drawSpiral (g, juce::Rectangle<float> (size, size).withCentre ({ cx, cy }), 1.0f);
    };
    // The maker and product inks are missing here because pushInks sets them, following the mode.
    config.accent = theme::violet;
    config.link = theme::lilac;
    config.highlight = theme::orange;
    config.text = theme::text;
    config.background = theme::panel;
    return config;
}

double ReverbEditor::setting (const char* key, double fallback) const
{
    const double value = settings->getDoubleValue (key, fallback);
    // A NaN would pass through std::clamp, whose comparisons are all false for it, and end up in
    // the window's size.
    return std::isfinite (value) ? value : fallback;
}

bool ReverbEditor::inFullScreen() const
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return false;
    const auto* window = findParentComponentOfClass<juce::ResizableWindow>();
    // Null while the editor is not inside a window yet, which counts as not full screen.
    return window != nullptr && window->isFullScreen();
}

void ReverbEditor::setFullScreen (bool full)
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>();
        window != nullptr && window->isFullScreen() != full)
        window->setFullScreen (full);
    // Called at once, so that the button does not wait for the next tick.
    showFullScreenGlyph();
}

void ReverbEditor::showInputWords (const juce::String& words)
{
    // The words go in before width() is asked below, so that the slot is sized for the new text.
    inputButton.text = words;
    auto& productHeader = header.productHeader;
    productHeader.fillSlot (productHeader.trailing[kPowerSlot], &powerRun,
                            std::max (0, inputButton.width() + kPowerRunExtraPx));
    inputButton.repaint();
}

void ReverbEditor::showFullScreenGlyph()
{
    // Read from the window on each pull, since full screen can also be left by other means than
    // the editor's buttons. The slot is filled again only on a change.
    const bool full = inFullScreen();
    if (full == fullScreenShown)
        return;

    fullScreenShown = full;
    auto& productHeader = header.productHeader;
    productHeader.fillSlot (productHeader.trailing[kFullScreenSlot], full ? &leaveFullScreenButton : &fullScreenButton,
                            kHeaderSlotWidthPx);
}

bool ReverbEditor::onFace (const char* id) const
{
    return settings->getBoolValue (juce::String ("face.") + id, false);
}

void ReverbEditor::setOnFace (const char* id, bool shown)
{
    settings->setValue (juce::String ("face.") + id, shown);
    settings->saveIfNeeded();
    // Compared as text, since the caller's pointer need not be the one in the table. An id that
    // matches no pot is still saved.
    for (const auto& trim : faceTrims)
        if (std::strcmp (trim.id, id) == 0)
            trim.pot->setVisible (shown);
    footer.resized();
}

// Each mode has its own decay and tone parameters. boundMode remembers whose the faders hold, so
// the calls on each pull cost one comparison until the mode changes.
void ReverbEditor::syncModeFaders()
{
    const int m = modeIndex();
    if (m == boundMode)
        return;
    boundMode = m;
    decay.rebind (handle (params::kModeDecay[m].id));
    tone.rebind (handle (params::kModeTone[m].id));
}

// Reads the parameter directly and not through raw, because the constructor's initialiser list
// calls this before raw is bound. The result indexes the mode tables unchecked, so modeIndexOf
// must stay within them.
int ReverbEditor::modeIndex() const
{
    return params::modeIndexOf (processor.parameters.getRawParameterValue ("mode")->load());
}

// bypassHandle is made with an empty callback, so this edit does not reach gesture() and the
// history as those from handle() do. begin and end must stay around the change, in that order.
void ReverbEditor::toggleBypass()
{
    auto* bypass = bypassHandle.param;
    const bool engaged = bypass->convertFrom0to1 (bypass->getValue()) >= 0.5f;
    bypassHandle.begin();
    bypass->setValueNotifyingHost (bypass->convertTo0to1 (engaged ? 0.0f : 1.0f));
    bypassHandle.end();
    showBypass();
}

void ReverbEditor::showSwitches()
{
    // An empty function counts as not allowed: && stops before calling it.
    mixColumn.setSwitches (workspace.mixLockAllowed && workspace.mixLockAllowed(), workspace.mixLock.load(),
                           workspace.wetOnlyAllowed && workspace.wetOnlyAllowed(), workspace.wetOnly.load());
}

void ReverbEditor::showBypass()
{
    auto* bypass = bypassHandle.param;
    // Read back from the parameter on each pull, so that a change made by the host shows on the
    // button as well.
    const bool engaged = bypass->convertFrom0to1 (bypass->getValue()) >= 0.5f;
    if (engaged != power.lit)
    {
        power.lit = engaged;
        power.repaint();
    }
}

bool ReverbEditor::cornerHeld() const
{
    // The corner is null while the editor has none.
    return resizableCorner != nullptr && resizableCorner->isMouseButtonDown();
}

// A size the editor gives itself is never taken for a user's resize.
void ReverbEditor::setSizeTo (Size size)
{
    // Must be set before setSize, which calls resized at once: resized compares the new size with
    // this one and would otherwise take it for the user's.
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
    // Captures nothing and finds the settings through the processor it is given, so it still works
    // after this editor is gone.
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
    // The font is captured by value, because the look it comes from belongs to the header and goes
    // with it.
    start.font = [menuFont = header.productHeader.menuLook.getPopupMenuFont()] (float height)
    { return menuFont.withHeight (height); };
    picker.start (start);
}

void ReverbEditor::titleWindow()
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName (vendrel::appkit::textOf (card::kCard.fullName()));
}

juce::String ReverbEditor::inputWords() const
{
    const auto& picker = InputPickerActions::installed();
    juce::String words;
    if (picker.inputCount && picker.inputCount() > 0 && picker.words)
        words = picker.words();
    // The fallback is spelled as UTF-8 bytes and marked as such, since JUCE takes a plain char
    // literal for ASCII.
    return words.isNotEmpty() ? words : juce::String (juce::CharPointer_UTF8 ("IN \xe2\x80\x93"));
}

// The callback holds `this`, so a handle must not be used once the editor is gone. The id has to
// exist, as getParameter returns null for one it does not know.
params::Handle ReverbEditor::handle (const char* id)
{
    return { processor.parameters.getParameter (id),
             [this] (bool isBegin, const juce::String& parameterName) { gesture (isBegin, parameterName); } };
}

// Counts the open gestures in the workspace. An end without a counted begin is ignored, so that
// the history is not closed more often than opened: begin, begin, end, end, end counts 1, 2, 1, 0,
// 0.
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
