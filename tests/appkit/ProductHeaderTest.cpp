/*
 * Checks the header's layout arithmetic, slots, hit area and colours by building a header and
 * reading the bounds and fields of its children. All tests but the one about the theme's face
 * start from a HeaderRig, which loads the preset list before it sizes the header. They then fill
 * slots, hide components or set inks and read the geometry at once, so the header has to lay
 * itself out inside those calls. The exception is a change of mark, after which the test calls
 * resized() itself.
 */
#include "appkit/ProductHeader.h"
#include "appkit/Brand.h"

#include <gtest/gtest.h>

namespace
{
using namespace vendrel::appkit;
using namespace vendrel::appkit::chrome;

const ProductCard kTestCard{ "Pelloway", "Reverb", "reverb", "https://example.org/reverb",
                             "reverb",   "reverb", "",       juce::Colour (0xff9778ff) };

/** A header with a preset list whose widest label is known, and two components for its slots. */
struct HeaderRig
{
    explicit HeaderRig (int width)
    {
        presetmenu::Input in;
        in.categories = { "Halls" };
        in.factory = { { 0, "A rather long factory preset name" } };
        header.presetSlot.setPresets (in);
        header.setSize (width, 54);
        // JUCE components start hidden, and a hidden component gets no room in its slot.
        for (auto* c : { &clock, &power })
            c->setVisible (true);
    }

    juce::Rectangle<int> bounds (juce::Component& c) const { return header.getLocalArea (&c, c.getLocalBounds()); }

    // Declared before the two components, so it is destroyed after them: its slots must cope with
    // a component that goes first.
    ProductHeader header{ kTestCard, {}, {}, { 30.0f, 50.0f, false }, 4 };
    juce::Component clock;
    juce::Component power;
};

TEST (ProductHeader, WideHeaderGivesTheNameItsWidestLabel)
{
    HeaderRig r (1280);
    // Of the 40 px, 2 px on each side are inset, so the clock itself is 36 px wide.
    r.header.fillSlot (r.header.trailing[0], &r.clock, 40);
    r.header.fillSlot (r.header.trailing[1], &r.power, 30);

    EXPECT_EQ (r.header.presetSlot.nameLimit, r.header.presetSlot.widest);
    EXPECT_EQ (r.header.blister.getX(), 0);
    EXPECT_EQ (r.header.blister.getHeight(), 50);
    // Trailing slot 0 is the rightmost, 8 px from the edge less its inset; slot 1 sits left of it, 6 px apart.
    EXPECT_EQ (r.bounds (r.clock), juce::Rectangle<int> (1280 - 8 - 40 + 2, 4, 36, 22));
    // Read from the left: power's own inset, the 6 px gap, then the clock's inset. The clock
    // starts at 1234, so power ends at 1224.
    EXPECT_EQ (r.bounds (r.power).getRight() + 2 + 6 + 2, r.bounds (r.clock).getX());
    // 26 px for each of the four registers and 56 px that do not depend on their number: 160.
    EXPECT_EQ (r.header.compareCell.getWidth(), 26 * 4 + 56);
    EXPECT_EQ (r.header.presetSlot.getWidth(), r.header.presetSlot.widest + 48);
    EXPECT_GE (r.header.compareCell.getX(), r.header.blister.getRight());
    EXPECT_LE (r.header.presetSlot.getRight(), r.bounds (r.power).getX() - 2 - 8);
}

TEST (ProductHeader, NarrowHeaderSlidesTheBrandOutAndKeepsTheEnd)
{
    HeaderRig r (360);
    r.header.fillSlot (r.header.trailing[0], &r.clock, 40);

    EXPECT_EQ (r.header.presetSlot.nameLimit, 48);
    // The 48 px name limit plus the same 48 px of fixed width as in the wide header.
    EXPECT_EQ (r.header.presetSlot.getWidth(), 48 + 48);
    EXPECT_LT (r.header.blister.getX(), 0);
    EXPECT_EQ (r.bounds (r.clock).getRight(), 360 - 8 - 2);
    // The centre group starts right after the brand, however far that slid.
    EXPECT_EQ (r.header.compareCell.getX(), r.header.blister.getRight());
}

TEST (ProductHeader, AHiddenSlotTakesNoRoomUntilItShows)
{
    HeaderRig r (900);
    const auto alone = r.header.compareCell.getBounds();

    r.header.fillSlot (r.header.trailing[1], &r.power, 200);
    const auto withSlot = r.header.compareCell.getBounds();
    // Without this difference the two comparisons below would prove nothing.
    EXPECT_NE (withSlot, alone);

    r.power.setVisible (false);
    EXPECT_EQ (r.header.compareCell.getBounds(), alone) << "hiding it re-ran the layout";

    r.power.setVisible (true);
    EXPECT_EQ (r.header.compareCell.getBounds(), withSlot) << "and so did showing it";
    // Slot 0 is empty and takes no room, so slot 1 moves up to the edge.
    EXPECT_EQ (r.bounds (r.power).getRight(), 900 - 8 - 2);
}

TEST (ProductHeader, FillingASlotAgainOnlyChangesItsWidthAndAnotherComponentReplacesIt)
{
    HeaderRig r (1000);
    r.header.fillSlot (r.header.trailing[0], &r.clock, 40);
    r.header.fillSlot (r.header.trailing[0], &r.clock, 60);
    EXPECT_EQ (r.bounds (r.clock).getWidth(), 56);

    r.header.fillSlot (r.header.trailing[0], &r.power, 30);
    EXPECT_EQ (r.clock.getParentComponent(), nullptr);
    EXPECT_EQ (r.power.getParentComponent(), &r.header);
    // The last child is drawn in front, so filling a slot must not leave the new component above
    // the underline.
    EXPECT_EQ (r.header.getIndexOfChildComponent (&r.header.underline), r.header.getNumChildComponents() - 1)
        << "the underline stays on top";

    // A slot's component deleted elsewhere leaves the slot empty.
    {
        juce::Component brief;
        brief.setVisible (true);
        r.header.fillSlot (r.header.trailing[2], &brief, 30);
    }
    EXPECT_EQ (r.header.trailing[2].component, nullptr);
}

TEST (ProductHeader, TakesClicksOnTheBarAndTheBlisterOnly)
{
    HeaderRig r (1000);
    // The bar is 30 px high, so row 29 is its last; the blister reaches down to 50 and takes row
    // 45.
    EXPECT_TRUE (r.header.hitTest (900, 29));
    EXPECT_FALSE (r.header.hitTest (900, 30));
    EXPECT_TRUE (r.header.hitTest (r.header.blister.getX() + 10, 45));
}

TEST (ProductHeader, BrandWidthFollowsTheMarkAndTheTab)
{
    HeaderRig r (1000);
    const int withMark = r.header.blister.getWidth();
    EXPECT_EQ (withMark, static_cast<int> (std::ceil (
                             42.0f + 10.0f + static_cast<float> (r.header.brandMark.preferredContentWidth (50)))));
    // Without a mark its width and the 10 px beside it both go, leaving 42.
    r.header.blister.setMark (nullptr);
    r.header.resized();
    EXPECT_EQ (r.header.blister.getWidth(), 42);

    ProductHeader tabbed (kTestCard, {}, {}, { 30.0f, 50.0f, true }, 4);
    tabbed.blister.setMark (nullptr);
    tabbed.setSize (1000, 54);
    // The tab flag doubles the markless width, 2 x 42.
    EXPECT_EQ (tabbed.blister.getWidth(), 84);
}

TEST (ProductHeader, ThemeWithoutAFaceTakesTheWordmarkFace)
{
    const auto plain = ProductHeader::withFamilyFace ({});
    EXPECT_EQ (plain.face, brand::wordmarkTypeface());
    EXPECT_FLOAT_EQ (plain.tracking, 0.06f);

    ChromeTheme own;
    own.face = brand::textTypeface();
    const auto kept = ProductHeader::withFamilyFace (own);
    EXPECT_EQ (kept.face, own.face);
    // The tracking comes with the wordmark face, so a theme with its own face keeps its own value.
    EXPECT_FLOAT_EQ (kept.tracking, 0.0f);
}

TEST (ProductHeader, InksReachTheMarkTheLettersAndTheName)
{
    HeaderRig r (1000);
    EXPECT_EQ (r.header.brandMark.mode, 1);
    EXPECT_EQ (r.header.brandMark.makerInk, kMakerInk);
    EXPECT_EQ (r.header.brandMark.productHover, brand::orange);

    HeaderInks inks = r.header.inks;
    inks.product = juce::Colours::red;
    inks.registerOn = juce::Colours::green;
    inks.nameHover = juce::Colours::blue;
    inks.logo = juce::Colours::yellow;
    r.header.setInks (inks);
    EXPECT_EQ (r.header.brandMark.productInk, juce::Colours::red);
    EXPECT_EQ (r.header.brandMark.logoInk, juce::Colours::yellow);
    EXPECT_EQ (r.header.compareCell.registers[2]->onInk, juce::Colours::green);
    EXPECT_EQ (r.header.presetSlot.nameButton.theme.text, juce::Colours::blue);
}
} // namespace
