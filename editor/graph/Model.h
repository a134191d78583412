#pragma once

#include "editor/graph/Grid.h"
#include "editor/graph/Input.h"

#include <vector>

namespace reverb::graph
{
/** Where the pointer makes the width line matter: on the line (or dragging it), or on the WIDTH chip. */
struct Hand
{
    bool widthLine = false;
    bool widthChip = false;
};

/** The hand of a view whose pointer hovers one target and presses another. */
Hand handOf (Target hover, Target pressed) noexcept;

/** The width line shows whenever it shapes the sound, and otherwise only while the pointer asks for it. */
ui::SideLine::Show widthLineShow (const vendrel::space::reverb::ChainParams& params, Hand hand) noexcept;

/** A caption and where it goes. */
struct Label
{
    char text[16]{};
    juce::Rectangle<float> box;
};

/** Everything the response graph draws apart from the live spectra, rebuilt from an Input on every paint.
    Holds no colours. Its arrays are reserved once, so filling a graph up to about 8190 px wide allocates
    nothing. Message thread. */
struct Model
{
    static constexpr int kContourCount = 3; // at 10, 20 and 30 dB below the input curve
    static constexpr int kTickCount = 5;

    Model();

    /** Rebuilds every field; gainReductionDb is the de-esser's live reduction, zero or negative. */
    void fill (const Input& in, Hand hand, float gainReductionDb);
    /** Rebuilds the input curve with its dip and the dip's mark alone, for a new live reduction, over the last
        fill's input. */
    void dip (float gainReductionDb);

    Input input; // the last fill's
    juce::Rectangle<float> plot;
    juce::Rectangle<float> curveArea;
    juce::Rectangle<float> chips[kChipCount];
    bool chipOn[kChipCount]{};
    std::vector<Pt> curve; // the input filters, with the live de-ess dip
    std::vector<double> baseDb; // the input filters' level at each of the curve's points, without the dip
    bool engaged = false;  // a filter or the de-esser is on: the curve is drawn solid
    float fillTop = 0.0f;
    float fillBottom = 0.0f;
    bool monoOn = false;
    float monoX = 0.0f;
    juce::Rectangle<float> monoBand;
    Pt monoHandle;
    ui::SideLine::Show sideShow = ui::SideLine::Hidden;
    std::vector<Pt> side; // the width line
    Pt sideHandle;
    std::vector<Pt> contours[kContourCount];
    Label contourLabels[kContourCount];
    bool cutOn = false;
    bool lpfOn = false;
    Pt cutHandle;
    Pt lpfHandle;
    bool deessOn = false;
    float deessLoX = 0.0f;
    float deessHiX = 0.0f;
    float thrY = 0.0f;
    juce::Rectangle<float> band;
    juce::Rectangle<float> thrBar;
    Pt thrHandle;
    float tickY[kTickCount]{};
    Label tickLabels[kTickCount];
    juce::Rectangle<float> bandCaption;
    bool dipOn = false;
    Pt dipMark;
    juce::Rectangle<float> stripBox;
    Grid grid;
};
} // namespace reverb::graph
