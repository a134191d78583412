/*
 * Checks the text the graph shows for a frequency and for the item under the pointer, and the step
 * that makes a curve frame fit to read. The cases fix the rounding, the limits applied to stored
 * values and the defaults that replace broken ones.
 */
#include "editor/GraphText.h"
#include "editor/CurveFrame.h"

#include <gtest/gtest.h>

#include <limits>

namespace reverb::ui
{
using graph::Target;
using vendrel::space::reverb::ChainParams;

TEST (GraphText, FrequenciesKeepTheirDigitsSteady)
{
    // The raw value picks the format before rounding: 999.6 is under 1000 and reads 1000 Hz, 9999
    // is under 10000 and keeps two decimals as 10.00 kHz. 20.5 rounds up, not to even.
    const std::pair<double, const char*> cases[] = {
        { 150.0, "150 Hz" },     { 20.5, "21 Hz" },       { 999.6, "1000 Hz" },    { 1000.0, "1.00 kHz" },
        { 9999.0, "10.00 kHz" }, { 10000.0, "10.0 kHz" }, { 12500.0, "12.5 kHz" }, { 19999.0, "20.0 kHz" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ (hzText (hz), text) << hz;
}

TEST (GraphText, ReadoutsNameTheValueUnderThePointer)
{
    struct Case
    {
        const char* name;
        ChainParams params;
        Target target;
        const char* text;
    };
    // Stored values may lie outside what the text can show: a slope of -1 reads as 6 dB/oct, and a
    // band of 500 to 900 Hz is lifted to 1.00 - 1.15 kHz, with the upper edge still above the
    // lower.
    ChainParams steep, shallow, lpfOn, narrowBand;
    steep.cutslope = 2.7f;
    shallow.cutslope = -1.0f;
    lpfOn.lpfon = 1.0f;
    lpfOn.lpf = 20000.0f;
    narrowBand.deesslo = 500.0f;
    narrowBand.deesshi = 900.0f;
    const Case cases[] = {
        { "low cut", {}, Target::LowCut, "Low cut 150 Hz  12 dB/oct" },
        { "steep slope", steep, Target::LowCut, "Low cut 150 Hz  24 dB/oct" },
        { "slope below range", shallow, Target::LowCut, "Low cut 150 Hz  6 dB/oct" },
        { "low-pass off", {}, Target::Lpf, "Low-pass 20.0 kHz  6 dB/oct" },
        { "low-pass on at the top", lpfOn, Target::Lpf, "Low-pass 20.0 kHz  6 dB/oct" },
        { "crossover", {}, Target::Mono, "Bass mono below 120 Hz" },
        { "band", {}, Target::DeEssLo, "De-ess 5.00 kHz - 9.00 kHz" },
        { "narrow band", narrowBand, Target::DeEssHi, "De-ess 1.00 kHz - 1.15 kHz" },
        { "threshold", {}, Target::DeEssThr, "De-ess threshold -45.0 dB" },
        { "width line", {}, Target::Width, "" },
        { "chip", {}, Target::MonoChip, "" },
        { "nothing", {}, Target::None, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readoutText (c.params, c.target), c.text) << c.name;
}

TEST (GraphText, CleanedFrameReadsDefaultsForWhatIsNotFinite)
{
    CurveFrame frame;
    frame.params.lowcut = std::numeric_limits<float>::quiet_NaN();
    frame.params.deessthr = -std::numeric_limits<float>::infinity();
    frame.params.lpf = 900.0f;
    frame.sampleRate = 44100.0;
    // Fields are replaced one by one: the NaN and the infinity become defaults, while the finite
    // 900 Hz and the sample rate pass unchanged.
    const auto clean = cleaned (frame);
    EXPECT_EQ (clean.params.lowcut, 150.0f);
    EXPECT_EQ (clean.params.deessthr, -45.0f);
    EXPECT_EQ (clean.params.lpf, 900.0f);
    EXPECT_EQ (clean.sampleRate, 44100.0);
    EXPECT_EQ (readoutText (clean.params, Target::LowCut), "Low cut 150 Hz  12 dB/oct");
}
} // namespace reverb::ui
