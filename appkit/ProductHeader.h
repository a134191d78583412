#pragma once

#include "appkit/Blister.h"
#include "appkit/BrandMark.h"
#include "appkit/CompareCell.h"
#include "appkit/MenuLook.h"
#include "appkit/PresetSlot.h"

#include <array>

namespace vendrel::appkit::chrome
{
/** The bar across the top of an editor: the brand mark on its blister, then the compare cell and the preset
    slot centred in the room left, up to four of the owner's components at the right end and one after the
    brand. It knows nothing of presets or registers: its owner pushes models into the cells and installs their
    callbacks. Message thread. */
class ProductHeader : public juce::Component, private juce::ComponentListener
{
public:
    /** One of the owner's components (not owned) and the width it takes. */
    struct Slot
    {
        juce::Component* component = nullptr;
        int width = 0;
    };

    ProductHeader (const ProductCard& card, BrandMark::Emblem mark, const ChromeTheme& chromeTheme,
                   const ChromeMetrics& chromeMetrics, int registers);
    ~ProductHeader() override;

    /** The theme with the wordmark face and its tracking when it has no face of its own. */
    static ChromeTheme withFamilyFace (ChromeTheme theme);

    void setInks (const HeaderInks& newInks);
    void setPresetActions (PresetSlotActions actions);

    /** Puts a component into `leading` or one of `trailing` (trailing[0] is the rightmost) and lays out again. */
    void fillSlot (Slot& slot, juce::Component* component, int width);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    const ChromeTheme theme;
    const ChromeMetrics metrics;
    BrandMark brandMark;
    BrandBlister blister;
    CompareCell compareCell;
    PresetSlotCell presetSlot;
    ChromeUnderline underline;
    MenuLook menuLook;
    HeaderInks inks;
    Slot leading;
    std::array<Slot, 4> trailing;

private:
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;
    void applyMarkInks();

    JUCE_DECLARE_NON_COPYABLE (ProductHeader)
};
} // namespace vendrel::appkit::chrome
