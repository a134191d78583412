/*
 * Implements two slider rows for popup menus: SetupRow edits a parameter through its handle,
 * SettingRow a plain setting through callbacks. Both pass false to CustomComponent, so a click on
 * them does not pick the item and close the menu. They share rowGeometry for placing and
 * hit-testing, and the same two helpers for the text line and the track. SetupRow wraps a drag in
 * begin and end on its handle, with the dragging flag marking the time between; SettingRow has no
 * gesture and simply calls its setter on every press and move.
 */
#include "editor/MenuRows.h"

#include "appkit/Brand.h"
#include "editor/Edits.h"
#include "editor/Theme.h"

#include <algorithm>

namespace reverb::ui
{
namespace
{
constexpr int kSideInsetPx = 12; // left and right of the text and the track
constexpr int kBoxRoomPx = 26;   // what a check box takes from the slider's left
constexpr int kBoxSizePx = 16;
constexpr int kTrackHeightPx = 4;
constexpr float kThumbDiameterPx = 10.0f;
constexpr float kTextHeightPx = 13.0f;
constexpr int kSetupRowWidthPx = 330;
constexpr int kSettingRowWidthPx = 300;
constexpr int kRowHeightPx = 34;

void paintTextLine (juce::Graphics& g, const RowGeometry& geometry, const juce::String& label, juce::Colour labelInk,
                    const juce::String& value)
{
    g.setFont (vendrel::appkit::brand::textFont (kTextHeightPx));
    g.setColour (labelInk);
    g.drawText (label, geometry.text, juce::Justification::centredLeft, true);
    g.setColour (theme::text);
    g.drawText (value, geometry.text, juce::Justification::centredRight, true);
}

// Draws the well, the filled part and the thumb for a position in 0..1. At either end the thumb
// reaches 5 px past the track, which fits in the 12 px side inset.
void paintTrack (juce::Graphics& g, const RowGeometry& geometry, float position, juce::Colour fill)
{
    const auto track = geometry.track.toFloat();
    g.setColour (theme::well);
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (track.withWidth (std::max (0.0f, position * track.getWidth())), 2.0f);
    g.setColour (theme::text);
    // The 2 px offset is half of kTrackHeightPx and has to change with it, or the thumb sits off
    // the track's middle.
    g.fillEllipse (juce::Rectangle<float> (kThumbDiameterPx, kThumbDiameterPx)
                       .withCentre ({ track.getX() + position * track.getWidth(), track.getY() + 2.0f }));
}
} // namespace

// A track under 2 px wide counts as 1 px, which avoids a division by zero. With a track from x 38,
// 280 wide, a pointer at 178 gives 140 / 280 = 0.5, and pointers beyond the ends give 0 or 1.
float RowGeometry::positionAt (float x) const
{
    const float span = track.getWidth() < 2 ? 1.0f : static_cast<float> (track.getWidth());
    return std::clamp ((x - static_cast<float> (track.getX())) / span, 0.0f, 1.0f);
}

// Sizes are clamped at zero, so a row that has not been laid out yet still gets valid rectangles.
// A 330 x 34 row with a box has 306 px inside; the box takes 26, so the slider starts at 38 and is
// 280 wide, and its track lies at y 4 + 16 + (26 - 16 - 4) / 2 = 23.
RowGeometry rowGeometry (int width, int height, bool withBox)
{
    const int innerWidth = std::max (0, width - 2 * kSideInsetPx);
    const int textHeight = std::min (16, std::max (0, height - 8));
    const int boxRoom = withBox ? std::min (kBoxRoomPx, innerWidth) : 0;
    const int sliderX = kSideInsetPx + boxRoom;
    const int sliderWidth = innerWidth - boxRoom;
    const int trackY = 4 + textHeight + (std::max (0, height - 8) - textHeight - kTrackHeightPx) / 2;

    RowGeometry geometry;
    geometry.text = { sliderX, 4, sliderWidth, textHeight };
    geometry.track = { sliderX, trackY, sliderWidth, kTrackHeightPx };
    if (withBox)
    {
        const int middle = height / 2;
        geometry.box = { kSideInsetPx, middle - kBoxSizePx / 2, kBoxSizePx, kBoxSizePx };
        // The hit zone spans x 8 to 32 and so ends before the slider's start at 38; a press there
        // cannot mean both.
        geometry.boxHit = { 8, middle - 12, 24, 24 };
    }
    return geometry;
}

//==============================================================================
SetupRow::SetupRow (params::Handle h, juce::String name, juce::Colour ink, std::function<bool()> getFace,
                    std::function<void (bool)> setFace)
    : juce::PopupMenu::CustomComponent (false), handle (std::move (h)), label (std::move (name)), colour (ink),
      getOnFace (std::move (getFace)), setOnFace (std::move (setFace))
{
}

SetupRow::~SetupRow() = default;

RowGeometry SetupRow::geometry() const
{
    return rowGeometry (getWidth(), getHeight(), static_cast<bool> (getOnFace));
}

bool SetupRow::inBox (juce::Point<float> at) const
{
    return getOnFace && geometry().boxHit.toFloat().contains (at);
}

// Does not check the parameter: mouseDown does so before calling, and mouseDrag relies on dragging
// being true only while there is one.
void SetupRow::setTo (float normalised)
{
    handle.param->setValueNotifyingHost (normalised);
}

void SetupRow::mouseMove (const juce::MouseEvent& e)
{
    const bool over = inBox (e.position);
    if (over != boxHovered)
    {
        boxHovered = over;
        repaint();
    }
}

void SetupRow::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SetupRow::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    // No mouseMove follows once the pointer has left, so the box highlight has to be cleared here
    // too.
    boxHovered = false;
    repaint();
}

void SetupRow::letGo()
{
    handle = {};
    // With the flag down, a mouseDrag or mouseUp that still arrives returns before it reaches the
    // empty handle.
    dragging = false;
    repaint();
}

void SetupRow::mouseDown (const juce::MouseEvent& e)
{
    // The box is tested before the slider, so a press on it toggles the face setting and starts no
    // drag.
    if (inBox (e.position))
    {
        if (setOnFace)
            setOnFace (! getOnFace());
        repaint();
        return;
    }
    if (handle.param == nullptr)
        return;
    dragging = true;
    // The gesture opens before the first value is set, so the jump to the pressed position belongs
    // to the same edit as the drag that follows.
    handle.begin();
    setTo (geometry().positionAt (e.position.x));
    repaint();
}

void SetupRow::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    setTo (geometry().positionAt (e.position.x));
    repaint();
}

void SetupRow::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    handle.end();
    repaint();
}

void SetupRow::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Two quick clicks on the box are two toggles and must not also reset the parameter.
    if (inBox (e.position) || handle.param == nullptr)
        return;
    resetInGesture (handle);
    repaint();
}

void SetupRow::paint (juce::Graphics& g)
{
    const auto shape = geometry();
    if (getOnFace)
    {
        const bool ticked = getOnFace();
        const auto box = shape.box.toFloat();
        g.setColour (ticked ? colour.withAlpha (0.25f) : theme::well);
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (ticked ? colour : boxHovered ? theme::lineHi.brighter (0.4f) : theme::lineHi);
        g.drawRoundedRectangle (box, 3.0f, 1.0f);
        if (ticked)
        {
            // The tick's x positions are fixed to a box spanning x 12 to 28; they must move with
            // kSideInsetPx and kBoxSizePx.
            const auto middle = static_cast<float> (getHeight() / 2);
            juce::Path tick;
            tick.startNewSubPath (15.5f, middle);
            tick.lineTo (18.0f, middle + 4.0f);
            tick.lineTo (24.5f, middle - 4.0f);
            g.setColour (theme::text);
            g.strokePath (tick,
                          juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    const auto labelInk = hovered || dragging ? theme::text : theme::textDim;
    if (handle.param == nullptr)
    {
        paintTextLine (g, shape, label, labelInk, {});
        return;
    }
    paintTextLine (g, shape, label, labelInk, handle.param->getCurrentValueAsText());
    paintTrack (g, shape, handle.param->getValue(), colour);
}

void SetupRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = kSetupRowWidthPx;
    idealHeight = kRowHeightPx;
}

//==============================================================================
SettingRow::SettingRow (juce::String name, std::function<float()> get, std::function<void (float)> set,
                        std::function<juce::String()> text, float defaultAt)
    : juce::PopupMenu::CustomComponent (false), label (std::move (name)), position (std::move (get)),
      setPosition (std::move (set)), valueText (std::move (text)), defaultPosition (defaultAt)
{
}

SettingRow::~SettingRow() = default;

void SettingRow::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SettingRow::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

// The callbacks are called here and in paint without a test, so they must all be set; an empty
// std::function would throw.
void SettingRow::mouseDown (const juce::MouseEvent& e)
{
    setPosition (rowGeometry (getWidth(), getHeight(), false).positionAt (e.position.x));
    repaint();
}

void SettingRow::mouseDrag (const juce::MouseEvent& e)
{
    mouseDown (e);
}

void SettingRow::mouseDoubleClick (const juce::MouseEvent&)
{
    setPosition (defaultPosition);
    repaint();
}

void SettingRow::paint (juce::Graphics& g)
{
    const auto shape = rowGeometry (getWidth(), getHeight(), false);
    paintTextLine (g, shape, label, hovered ? theme::text : theme::textDim, valueText());
    paintTrack (g, shape, position(), theme::lilac);
}

void SettingRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = kSettingRowWidthPx;
    idealHeight = kRowHeightPx;
}
} // namespace reverb::ui
