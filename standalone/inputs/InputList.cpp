/*
 * Lays out, draws and hit-tests the grid of inputs. The constructor fixes the counts and the size,
 * and cellArea() derives every rectangle from them. Since paint() and cellAt() both use
 * cellArea(), a click lands on the cell drawn under it.
 */
#include "standalone/inputs/InputList.h"

#include <algorithm>
#include <cmath>

namespace vendrel::appkit
{
namespace
{
constexpr int kMaxCells = 64;
constexpr int kMeterInset = 58; // label column before the meter
constexpr int kMeterRight = 12; // margin after it
constexpr int kTagWidth = 18;
constexpr int kTagGap = 6;
constexpr float kMeterTop = 11.0f;
constexpr float kMeterHeight = 6.0f;
} // namespace

InputList::InputList (const juce::String& deviceName, int numInputs, InputListStyle listStyle, Feed listFeed)
    : name (deviceName), style (std::move (listStyle)), feed (std::move (listFeed))
{
    // At least one cell keeps rows above zero, and cellArea() divides by it.
    count = std::clamp (numInputs, 1, kMaxCells);
    // Both divisions round up: 9 inputs give (9 + 7) / 8 = 2 columns and (9 + 1) / 2 = 5 rows, so
    // the last column holds 4.
    columns = (count + 7) / 8;
    rows = (count + columns - 1) / columns;

    // Measured in upper case with the same font as paint() draws it; the 36 added below is the
    // 18-pixel margin on both sides of the title.
    const auto titleWidth = juce::roundToInt (style.textWidth (name.toUpperCase(), style.font (style.fontSize)));
    const auto width = std::max (titleWidth + 36, columns * kCellWidth + 20);
    setSize (width, rows * kCellHeight + 48);
    // Centres the columns when a long title makes the list wider than they need; otherwise this is
    // 10, half of the 20 added above.
    left = (getWidth() - columns * kCellWidth) / 2;

    startTimerHz (30);
}

InputList::~InputList()
{
    stopTimer();
}

juce::Rectangle<int> InputList::cellArea (int cell) const
{
    // Cells run down before they run across: with 5 rows, cell 7 is column 1, row 2, so its top is
    // 38 + 2 * 28 = 94.
    const auto column = cell / rows;
    const auto row = cell % rows;
    return { left + column * kCellWidth, kHeader + row * kCellHeight, kCellWidth, kCellHeight };
}

int InputList::cellAt (juce::Point<float> position) const
{
    for (int i = 0; i < count; ++i)
    {
        const auto area = cellArea (i).toFloat();
        // The right and bottom edges are excluded, so a point on a border shared by two cells
        // belongs to just one of them.
        if (position.x >= area.getX() && position.x < area.getRight() && position.y >= area.getY()
            && position.y < area.getBottom())
            return i;
    }
    return -1;
}

void InputList::mouseDown (const juce::MouseEvent& event)
{
    const auto cell = cellAt (event.position);
    if (cell < 0 || ! feed.click)
        return;

    // The click may close the menu and so delete this list: call a copy, and repaint only if still here.
    const juce::Component::SafePointer<InputList> alive (this);
    const auto click = feed.click;
    click (cell, event.mods);
    if (alive != nullptr)
        repaint();
}

void InputList::paint (juce::Graphics& g)
{
    g.fillAll (style.background);

    const auto font = style.font (style.fontSize);
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (style.title);
    style.drawText (g, name.toUpperCase(),
                    { 18.0f, 0.0f, std::max (0.0f, width - 36.0f), std::min (height, (float) kHeader) }, font,
                    juce::Justification::centredLeft);

    for (int i = 0; i < count; ++i)
    {
        const auto area = cellArea (i).toFloat();
        const auto x = area.getX();
        const auto y = area.getY();

        const bool isPicked = feed.picked && feed.picked (i);
        if (isPicked)
        {
            const juce::Rectangle<float> outline (x + 2.0f, y + 2.0f, kCellWidth - 4.0f, kCellHeight - 4.0f);
            g.setColour (style.cell);
            g.fillRoundedRectangle (outline, 4.0f);
            g.setColour (style.accent);
            g.drawRoundedRectangle (outline, 4.0f, 1.0f);
        }
        const auto ink = isPicked ? style.accent : style.text;

        g.setColour (ink);
        style.drawText (g, "IN " + juce::String (i + 1), { x + 10.0f, y, 44.0f, (float) kCellHeight }, font,
                        juce::Justification::centredLeft);

        const auto meterX = x + kMeterInset;
        // 156 - 58 - 12 = 86 pixels; a tag takes 18 + 6 of them and leaves 62.
        auto meterWidth = (float) (kCellWidth - kMeterInset - kMeterRight);
        const auto tag = feed.tag ? feed.tag (i) : juce::String();
        if (tag.isNotEmpty())
        {
            style.drawText (g, tag, { meterX + meterWidth - kTagWidth, y, (float) kTagWidth, (float) kCellHeight },
                            font, juce::Justification::centredRight);
            meterWidth -= kTagWidth + kTagGap;
        }

        g.setColour (style.track);
        g.fillRoundedRectangle (meterX, y + kMeterTop, meterWidth, kMeterHeight, 3.0f);

        const auto level = feed.level ? feed.level (i) : 0.0f;
        // Zero has no logarithm, so silence counts as -200 dB, which is under the default floor.
        const auto db = level > 0.0f ? 20.0f * std::log10 (level) : -200.0f;
        // With the default floor of -60, a level of 0.1 is -20 dB and fills 40 / 60 of the meter;
        // levels above 1 stay at full width.
        const auto fraction = juce::jlimit (0.0f, 1.0f, (db - style.floorDb) / (0.0f - style.floorDb));
        if (fraction > 0.0f)
        {
            // Any level above the floor shows at least a dot.
            g.setColour (db >= style.hotDb ? style.hot : style.meter);
            // The minimum width equals the height: a fraction of 0.05 on 86 pixels would be 4.3,
            // so 6 are drawn.
            g.fillRoundedRectangle (meterX, y + kMeterTop, std::max (fraction * meterWidth, kMeterHeight), kMeterHeight,
                                    3.0f);
        }
    }
}

void InputList::timerCallback()
{
    repaint();
}
} // namespace vendrel::appkit
