#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vendrel::appkit
{
/** A button that draws one of ten small vector icons from a 24 x 24 design square fitted into its bounds,
    optionally on a framed plate. Message thread. */
class IconButton : public juce::Button
{
public:
    enum Kind : int
    {
        trayUp = 0,
        trayDown = 1,
        arcLeft = 2,
        arcRight = 3,
        gear = 4,
        trash = 5,
        floppy = 6,
        floppyPlus = 7,
        cornersOut = 8,
        cornersIn = 9,
    };

    explicit IconButton (Kind iconKind);
    ~IconButton() override;

    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;

    juce::Colour ink{ 0xffc0c0c8 };   // icon and plate outline
    juce::Colour plate{ 0xff1b1b1f }; // plate fill when framed
    bool framed = false;
    Kind kind = trayDown;
};
} // namespace vendrel::appkit
