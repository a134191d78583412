/*
 * Paints the bar from the state last pushed into it and turns mouse releases into callbacks.
 * Layout, painting, clicks and tips each derive the same FooterZones from the current size, so the
 * drawn boxes and the clickable ones agree without stored rectangles. The items are owned here and
 * placed by resized alone, which counts the visible ones before it positions them. The loop strip
 * is drawn, clickable and given tips only while hasLoops is set.
 */
#include "editor/Footer.h"

#include "appkit/Brand.h"
#include "editor/Theme.h"
#include "editor/TrimPot.h"

namespace reverb::ui
{
namespace
{
constexpr float kFontPx = 13.0f;
constexpr int kNumberRightInsetPx = 16; // the load's digits end this far left of the box's right edge
} // namespace

Footer::Footer()
{
    for (auto* anchor : { &loopAnchor, &loadAnchor })
    {
        // The anchors lie over the load and name boxes; if they took clicks, the presses on those
        // boxes would never reach the footer's mouseUp.
        anchor->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*anchor);
    }
}

Footer::~Footer()
{
    // The items go first, the last added first.
    while (! items.empty())
        items.pop_back();
}

void Footer::add (std::unique_ptr<juce::Component> item)
{
    addAndMakeVisible (*item);
    items.push_back (std::move (item));
    // The whole row is centred, so one more item moves the others too.
    resized();
}

void Footer::setReadout (const juce::String& label, const juce::String& value, bool active)
{
    readoutLabel = label;
    readoutValue = value;
    readout = active;
    repaint();
}

void Footer::setPlayer (bool loopsExist, bool isPlaying, const juce::String& name)
{
    if (loopsExist == hasLoops && isPlaying == playing && name == loopName)
        return;
    hasLoops = loopsExist;
    playing = isPlaying;
    loopName = name;
    repaint();
}

void Footer::showLoad (float shown)
{
    if (shown == load)
        return;
    // Stored even while a readout covers the box, so the latest load appears as soon as the
    // readout ends.
    load = shown;
    if (! readout)
        repaint (FooterZones::of (getWidth(), getHeight()).load);
}

void Footer::refresh()
{
    for (auto& item : items)
        if (auto* trim = dynamic_cast<TrimPot*> (item.get()))
            trim->refresh();
}

void Footer::resized()
{
    const auto z = FooterZones::of (getWidth(), getHeight());
    loopAnchor.setBounds (z.name);
    loadAnchor.setBounds (z.load);

    // The row's start and gap depend on how many items are visible, hence a counting pass first.
    // Showing or hiding an item does not run this by itself; the row keeps its old places until
    // resized is called again.
    int shown = 0;
    for (const auto& item : items)
        shown += item->isVisible() ? 1 : 0;
    const auto row = z.itemRow (shown);
    int x = row.firstX;
    for (auto& item : items)
    {
        if (! item->isVisible())
            continue; // a hidden trim keeps its bounds and takes no room
        item->setBounds (x, 4, FooterZones::kItemWidth, std::max (0, getHeight() - 8));
        x += FooterZones::kItemWidth + row.gap;
    }
}

// Acts on where the button is released, not where it was pressed. The order of the tests matters
// on a narrow bar, where boxes overlap: at a width of 300 the load box ends at 102 and the play
// button starts at 94, and the load wins there. tipAt tests in the same order, so a tip matches
// what a click does.
void Footer::mouseUp (const juce::MouseEvent& event)
{
    const auto z = FooterZones::of (getWidth(), getHeight());
    const auto at = event.getPosition();
    const auto call = [] (const std::function<void()>& action)
    {
        if (action)
            action();
    };
    if (z.load.contains (at))
        call (onLoad); // also while a readout covers the load
    else if (hasLoops && z.play.contains (at))
        call (onPlay);
    else if (hasLoops && z.name.contains (at))
        call (onPick);
}

juce::String Footer::tipAt (juce::Point<float> point)
{
    const auto z = FooterZones::of (getWidth(), getHeight());
    const auto at = point.toInt();
    if (z.load.contains (at))
        return tipText (44);
    if (! hasLoops)
        return {};
    if (z.play.contains (at))
        return tipText (45);
    if (z.name.contains (at))
        return tipText (46);
    return {};
}

void Footer::paint (juce::Graphics& g)
{
    const auto z = FooterZones::of (getWidth(), getHeight());
    g.fillAll (theme::panel);
    g.setColour (theme::line);
    g.fillRect (0, 0, getWidth(), 1);

    // paintLoad and paintLoopStrip set no font of their own; they draw, and paintLoad also
    // measures, with this one.
    g.setFont (vendrel::appkit::brand::textFont (kFontPx));
    if (readout)
    {
        g.setColour (theme::textDim);
        g.drawText (readoutLabel, z.readout, juce::Justification::centredLeft, true);
        g.setColour (theme::text);
        g.drawText (readoutValue, z.readout, juce::Justification::centredRight, true);
    }
    else
        paintLoad (g, z.load);

    if (hasLoops)
        paintLoopStrip (g, z);
}

void Footer::paintLoad (juce::Graphics& g, juce::Rectangle<int> box) const
{
    g.setColour (theme::textFaint);
    g.drawText ("CPU", box, juce::Justification::centredLeft, false);
    g.drawText ("%", box, juce::Justification::centredRight, false);

    // Tabular digits: every character gets the cell of a "0" (or of a "."), laid from the right, so the
    // number stands still while its digits change.
    const auto font = g.getCurrentFont();
    const int digit = font.getStringWidth ("0");
    const int point = font.getStringWidth (".");
    const auto number = juce::String (load, 1);
    // With digits 7 px wide, a point of 4 and the box ending at 102, "12.3" starts from 86 and
    // goes down: 3 at 79, the point at 75, 2 at 68, 1 at 61. A longer number grows to the left,
    // towards the "CPU" caption.
    int edge = box.getRight() - kNumberRightInsetPx;
    for (int i = number.length(); --i >= 0;)
    {
        const auto c = number[i];
        const int cell = c == '.' ? point : digit;
        edge -= cell;
        g.drawText (juce::String::charToString (c), edge, 0, cell, getHeight(), juce::Justification::centred, false);
    }
}

void Footer::paintLoopStrip (juce::Graphics& g, const FooterZones& z) const
{
    const auto play = z.play.toFloat();
    g.setColour (playing ? theme::input.withAlpha (0.16f) : theme::panelHi);
    g.fillRoundedRectangle (play, 4.0f);
    g.setColour (playing ? theme::input : theme::line);
    g.drawRoundedRectangle (play, 4.0f, 1.0f);

    const auto c = play.getCentre();
    juce::Path icon;
    if (playing)
        icon.addRectangle (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f);
    else
        icon.addTriangle (c.x - 3.5f, c.y - 5.0f, c.x - 3.5f, c.y + 5.0f, c.x + 5.0f, c.y);
    g.setColour (playing ? theme::input : theme::textDim);
    g.fillPath (icon);

    const auto name = z.name.toFloat();
    g.setColour (theme::panelHi);
    g.fillRoundedRectangle (name, 4.0f);
    g.setColour (theme::line);
    g.drawRoundedRectangle (name, 4.0f, 1.0f);

    g.setColour (playing ? theme::text : theme::textDim);
    // The text starts 8 px inside the box and stops 18 px before its right edge, which keeps a
    // long name clear of the menu mark that begins 14 px from that edge.
    g.drawText (loopName.isEmpty() ? juce::String ("Pick a loop") : loopName,
                juce::Rectangle<int> (z.name.getX() + 8, 5, std::max (0, std::max (0, z.name.getWidth() - 16) - 10),
                                      z.name.getHeight()),
                juce::Justification::centredLeft, true);

    const float right = name.getRight();
    const float cy = name.getCentreY();
    juce::Path mark;
    mark.addTriangle (right - 14.0f, cy - 2.0f, right - 6.0f, cy - 2.0f, right - 10.0f, cy + 3.0f);
    g.setColour (theme::textDim);
    g.fillPath (mark);
}
} // namespace reverb::ui
