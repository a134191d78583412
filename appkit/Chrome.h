#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The value types every chrome widget of the header shares, and the bar that lays the header's cells out.
namespace vendrel::appkit::chrome
{
/** The look of the chrome; every widget keeps its own copy. */
struct ChromeTheme
{
    juce::Colour panel{ 0xff0e1014 };            // bar and blister fill
    juce::Colour line{ 0x12ffffff };             // underline
    juce::Colour accent{ 0xff9778ff };           // selected register outline, pressed step arrow
    juce::Colour mark{ 0xffff8a3d };             // content dot, drop outline, edited dot
    juce::Colour text{ 0xffd8d8d8 };             // hovered text and icons, hover fills
    juce::Colour textDim{ 0x99ffffff };          // idle text and icons
    juce::Colour bright{ juce::Colours::white }; // letter of the selected register
    juce::Typeface::Ptr face;                    // typeface of all chrome text; null for JUCE's default
    float tracking = 0.0f;                       // extra letter spacing, as a fraction of the font height
};

/** The theme's typeface at a height in pixels; JUCE's default font, bold if asked, when it has none. */
juce::Font fontOf (const ChromeTheme& theme, float height, bool boldWithoutFace = false);

/** The bar's heights in pixels: the bar, and the blister hanging below it. With `tab` the part below the bar is
    a free-standing tab with shoulders and ramps on both sides; without it the blister's left edge drops straight. */
struct ChromeMetrics
{
    float barHeight = 30.0f;
    float fullHeight = 50.0f;
    bool tab = false;
};

/** The header's inks: the brand mark's lines and their hover inks, the register letters idle, hovered and
    selected, the preset name idle and hovered, and the maker logo's tint. (`register` is a C++ keyword, so the
    idle register ink is `registerIdle`.) */
struct HeaderInks
{
    juce::Colour maker;
    juce::Colour product;
    juce::Colour makerHover;
    juce::Colour productHover;
    juce::Colour registerIdle;
    juce::Colour registerOver;
    juce::Colour registerOn;
    juce::Colour name;
    juce::Colour nameHover;
    juce::Colour logo;
};

/** Which side of the bar a cell belongs to. */
enum class Anchor : int
{
    centre = 0,
    end = 1,
    start = 2,
};

/** One cell of a bar. A null component, or a hidden one with `onlyIfVisible`, makes the cell absent. */
struct Cell
{
    juce::Component* component = nullptr; // not owned
    Anchor anchor = Anchor::centre;
    int width = 0;
    int gap = 0; // before a start cell, left of an end cell; centre cells ignore it
    bool onlyIfVisible = false;
    int height = 0; // 0 or less: the row height
    int insetX = 0;
    int insetY = 0;
};

/** A horizontal row of cells: end cells packed from the right, start cells from the left, and the centre group
    spread between them with gaps bounded to [minGap, maxGap]. */
struct ChromeBar
{
    std::vector<Cell> cells;
    int minGap = 0;
    int maxGap = 0;
    int margin = 0;     // kept free at each side of the centre group
    int endGuard = 0;   // kept free between the centre group and the end cells
    int startGuard = 0; // kept free between the start cells and the centre group

    /** Places the present cells' components in the area, the centre group never starting left of
        minCentreStart; returns the right edge left after the end cells. */
    int layout (juce::Rectangle<int> area, int rowHeight, int minCentreStart) const;
};
} // namespace vendrel::appkit::chrome
