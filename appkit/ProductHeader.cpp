/*
 * Lays out and paints the header bar, and passes inks, actions and the owner's components on to
 * its cells. The main work is in resized: it takes the brand, the visible slots and the cells'
 * fixed parts off the width, offers the rest to the preset name and hands the cells to a
 * ChromeBar. Filling a slot, or showing, hiding or deleting its component, runs it again. A new
 * presetSlot.widest does not, so the owner calls resized when setPresets returns true.
 */
#include "appkit/ProductHeader.h"

#include "appkit/Brand.h"

#include <cmath>

namespace vendrel::appkit::chrome
{
namespace
{
constexpr float kFamilyTracking = 0.06f;
constexpr float kBlisterWithTab = 84.0f;
constexpr float kBlisterWithoutTab = 42.0f;
constexpr float kMarkGap = 10.0f;
constexpr int kRightRoom = 8; // the bar's end stays this far from the right edge
constexpr int kMinGap = 14;
constexpr int kMaxGap = 40;
constexpr int kTrailingGap = 6;
constexpr int kLeadingGap = 2;
constexpr int kLeadingRoom = 16; // the leading slot's width is taken with this much air
constexpr int kLeadingGuard = 14;
constexpr int kRegisterWidth = 26;
constexpr int kCompareFixed = 56; // the compare cell's arrows and their gap
constexpr int kPresetFixed = 48;  // the preset cell's arrows and its edited dot
// What the two centre cells need besides letters and name, the least gap between them and the end guard included.
constexpr int kCellsFixed = kCompareFixed + kPresetFixed + kMinGap + kRightRoom;
constexpr int kNameFloor = 48;

bool shown (const ProductHeader::Slot& slot)
{
    return slot.component != nullptr && slot.component->isVisible();
}

MenuColours menuColoursOf (const ChromeTheme& theme)
{
    return { theme.panel.brighter (0.25f), theme.text, theme.textDim, theme.accent.withAlpha (0.35f),
             juce::Colours::white };
}

HeaderInks defaultInks (const ChromeTheme& theme)
{
    return { kMakerInk,  juce::Colours::white, kMakerInk,     brand::orange, theme.textDim,
             theme.text, theme.bright,         theme.textDim, theme.text,    juce::Colours::white };
}
} // namespace

// The members are initialised in the order of their declaration, theme first, so the later ones
// receive the theme with the family face already filled in, not the constructor's argument.
ProductHeader::ProductHeader (const ProductCard& card, BrandMark::Emblem mark, const ChromeTheme& chromeTheme,
                              const ChromeMetrics& chromeMetrics, int registers)
    : theme (withFamilyFace (chromeTheme)), metrics (chromeMetrics), brandMark (card, std::move (mark)),
      blister (metrics, theme), compareCell (registers, theme), presetSlot (theme),
      underline (&blister, metrics, theme), menuLook (theme, menuColoursOf (theme)), inks (defaultInks (theme))
{
    blister.setMark (&brandMark);
    applyMarkInks();
    brandMark.mode = 1;

    addAndMakeVisible (blister);
    addAndMakeVisible (compareCell);
    addAndMakeVisible (presetSlot);
    // Added last so that it lies above the other children; fillSlot brings it back to the front
    // after adding one.
    addAndMakeVisible (underline);
}

ProductHeader::~ProductHeader()
{
    // The slot components belong to the owner and may outlive the header, so they must not keep a
    // pointer to it as their listener.
    for (auto* slot : { &leading, &trailing[0], &trailing[1], &trailing[2], &trailing[3] })
        if (slot->component != nullptr)
            slot->component->removeComponentListener (this);
}

ChromeTheme ProductHeader::withFamilyFace (ChromeTheme theme)
{
    // Face and tracking are replaced together; a theme with its own face keeps its own tracking.
    if (theme.face == nullptr)
    {
        theme.face = brand::wordmarkTypeface();
        theme.tracking = kFamilyTracking;
    }
    return theme;
}

void ProductHeader::applyMarkInks()
{
    brandMark.makerInk = inks.maker;
    brandMark.productInk = inks.product;
    brandMark.logoInk = inks.logo;
    brandMark.makerHover = inks.makerHover;
    brandMark.productHover = inks.productHover;
}

void ProductHeader::setInks (const HeaderInks& newInks)
{
    inks = newInks;
    applyMarkInks();
    brandMark.repaint();

    for (auto& r : compareCell.registers)
    {
        r->idleInk = inks.registerIdle;
        r->overInk = inks.registerOver;
        r->onInk = inks.registerOn;
        r->repaint();
    }
    // The name button holds its own copy of the theme, so these two colours leave the arrows and
    // the rest of the header unchanged.
    presetSlot.nameButton.theme.textDim = inks.name;
    presetSlot.nameButton.theme.text = inks.nameHover;
    presetSlot.nameButton.repaint();
}

void ProductHeader::setPresetActions (PresetSlotActions actions)
{
    presetSlot.setActions (std::move (actions));
}

void ProductHeader::fillSlot (Slot& slot, juce::Component* component, int width)
{
    // Null is ignored, so it does not empty a slot that is already filled.
    if (component == nullptr)
        return;

    // Passing the same component again only updates its width.
    if (slot.component != component)
    {
        if (slot.component != nullptr)
        {
            // A replaced component must stop reporting here, or its later changes would still
            // cause a layout.
            slot.component->removeComponentListener (this);
            removeChildComponent (slot.component);
        }
        slot.component = component;
        addAndMakeVisible (component);
        component->addComponentListener (this);
        // The new child was added on top, so the underline is raised again; false leaves the
        // keyboard focus where it is.
        underline.toFront (false);
    }
    slot.width = width;
    resized();
}

bool ProductHeader::hitTest (int x, int y)
{
    // Below the bar only the blister takes the mouse; elsewhere clicks reach what lies behind the
    // header.
    return y < static_cast<int> (metrics.barHeight) || blister.getBounds().contains (x, y);
}

void ProductHeader::paint (juce::Graphics& g)
{
    g.setColour (theme.panel);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (getWidth()), metrics.barHeight));
}

void ProductHeader::resized()
{
    const int fullHeight = static_cast<int> (metrics.fullHeight);
    const int barHeight = static_cast<int> (metrics.barHeight);

    float brand = metrics.tab ? kBlisterWithTab : kBlisterWithoutTab;
    if (blister.mark != nullptr)
        brand += kMarkGap + static_cast<float> (blister.mark->preferredContentWidth (fullHeight));
    // Rounded up so that the brand is not clipped: with a tab and 100.4 of content, 84 + 10 +
    // 100.4 gives 195.
    const int v = static_cast<int> (std::ceil (brand));

    const bool leadingShown = shown (leading);
    // What remains for the two centre cells. Hidden slot components take nothing from it, although
    // they are still handed to the bar below.
    int room = getWidth() - kRightRoom - v;
    for (const auto& slot : trailing)
        if (shown (slot))
            room -= slot.width + kTrailingGap;
    if (leadingShown)
        room -= leading.width + kLeadingRoom;

    const int n = compareCell.registerCount;
    // With 2 registers this is 52 + 126 = 178. A room of 500 leaves 322, so a widest label of 200
    // is granted in full.
    const int fixed = kRegisterWidth * n + kCellsFixed;
    int name = std::min (presetSlot.widest, room - fixed);
    if (name <= kNameFloor)
        name = kNameFloor;
    // Zero while everything fits. With a fixed part of 178 and a room of 210 the name is raised
    // from 32 to 48 and the shift is -16: the bar's area then starts 16 beyond the left edge while
    // its right end stays put, so the brand gives way, not the controls.
    const int shift = std::min (0, room - fixed - name);

    ChromeBar bar;
    bar.minGap = kMinGap;
    bar.maxGap = kMaxGap;
    bar.endGuard = kRightRoom;
    bar.startGuard = leadingShown ? kLeadingGuard : 0;
    bar.cells.push_back ({ &blister, Anchor::start, v, 0, false, fullHeight, 0, 0 });
    if (leading.component != nullptr)
        bar.cells.push_back ({ leading.component, Anchor::start, leading.width, kLeadingGap, true, 0, 0, 0 });
    bar.cells.push_back ({ &compareCell, Anchor::centre, kRegisterWidth * n + kCompareFixed, 0, false, 0, 0, 0 });
    bar.cells.push_back ({ &presetSlot, Anchor::centre, name + kPresetFixed, 0, false, 0, 0, 0 });
    // The bar places end cells from the last backwards, so trailing[0] goes last to sit rightmost.
    for (auto it = trailing.rbegin(); it != trailing.rend(); ++it)
        if (it->component != nullptr)
            bar.cells.push_back ({ it->component, Anchor::end, it->width, kTrailingGap, true, 0, 2, 4 });

    // The limit goes in before the bar is laid out, so the name and dot are placed by it even if
    // the cell's bounds do not change.
    if (name != presetSlot.nameLimit)
    {
        presetSlot.nameLimit = name;
        presetSlot.resized();
    }

    bar.layout ({ shift, 0, getWidth() - kRightRoom - shift, barHeight }, barHeight, shift + v);
    underline.setBounds (getLocalBounds());
}

void ProductHeader::componentVisibilityChanged (juce::Component&)
{
    resized();
}

void ProductHeader::componentBeingDeleted (juce::Component& component)
{
    // The pointer has to be cleared before resized, which would otherwise use the dying component.
    // The loop runs on after a match, so a component held by two slots is cleared from both.
    for (auto* slot : { &leading, &trailing[0], &trailing[1], &trailing[2], &trailing[3] })
        if (slot->component == &component)
            slot->component = nullptr;
    resized();
}
} // namespace vendrel::appkit::chrome
