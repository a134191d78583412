/*
 * Checks the reverb's parameter set from the outside: its ids, defaults and ranges, the texts it
 * shows and reads, and the two helpers that sit on top of it. Each test builds its own
 * ParameterHost, so no value set in one test reaches another. The text tests run tables of cases
 * through a parameter's normalised 0 to 1 value and back to its own units. The later tests bind a
 * Raw to the host's state and compare the ChainParams it reads, then drive a Handle and compare
 * the order of calls collected in a GestureLog.
 */
#include "plugin/Params.h"

#include "tests/support/GestureLog.h"
#include "tests/support/StubProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace reverb::params
{
namespace
{
using testing_support::GestureLog;

// A processor that owns a parameter state, built from the product's layout unless told otherwise.
struct ParameterHost final : testing_support::StubProcessor
{
    // The default argument calls layout() afresh for each host, so hosts share no parameter
    // objects. A ParameterLayout can be moved but not copied, hence the std::move into the state.
    explicit ParameterHost (juce::AudioProcessorValueTreeState::ParameterLayout parameters = layout())
        : state (*this, nullptr, "Reverb", std::move (parameters))
    {
    }

    // The id must exist in the layout: getParameter gives null for an unknown one and the result
    // is dereferenced unchecked. Tests that expect an id to be missing ask the state directly.
    juce::RangedAudioParameter& param (const char* id) { return *state.getParameter (id); }

    // Takes the value in the parameter's own units, such as Hz or seconds, and goes through the
    // same normalised route as a host change. The range therefore snaps and limits it: 3 given to
    // "lowcut" is stored as 20.
    void set (const char* id, float value)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // Declared public because Raw binds to it and tests read its raw values. Pointers and
    // references taken from it hold for as long as the host lives, so tests declare the host
    // before whatever uses it.
    juce::AudioProcessorValueTreeState state;
};

// One value in the parameter's units and the exact text it must show.
struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

// Several pairs mark a boundary. "toneplate" shows "Off" at exactly 20000, while 19980 rounds to
// "20.0 kHz" and must still show a number; "toneroom" has no such word at 20000. "predelay" drops
// the decimal for a whole number, so 10 gives "10 ms" but 12.3 keeps its tenth.
constexpr TextCase kTextCases[] = {
    { "mode", 2.0f, "Ambience" },
    { "decayplate", 2.0f, "2.0 s" },
    { "decayroom", 1.3f, "1.3 s" },
    { "predelay", 10.0f, "10 ms" },
    { "predelay", 12.3f, "12.3 ms" },
    { "toneplate", 20000.0f, "Off" },
    { "toneplate", 19980.0f, "20.0 kHz" },
    { "toneplate", 5000.0f, "5.0 kHz" },
    { "toneroom", 20000.0f, "20.0 kHz" },
    { "tonehall", 5400.0f, "5.4 kHz" },
    { "density", 125.0f, "125 %" },
    { "lowcut", 150.0f, "150 Hz" },
    { "mix", 30.0f, "30 %" },
    { "cuton", 1.0f, "On" },
    { "lpfon", 0.0f, "Off" },
    { "lpf", 8000.0f, "8.00 kHz" },
    { "lpfslope", 0.0f, "6 dB/oct" },
    { "cutslope", 2.0f, "24 dB/oct" },
    { "bass", 1.0f, "x1.0" },
    { "bass", 1.5f, "x1.5" },
    { "width", 100.0f, "100 %" },
    { "monobass", 120.0f, "120 Hz" },
    { "deesslo", 5000.0f, "5.00 kHz" },
    { "deesshi", 9000.0f, "9.00 kHz" },
    { "deessthr", -45.0f, "-45.0 dB" },
};

// A typed text and the value, in the parameter's units, left after parsing, snapping and limiting.
struct ParseCase
{
    const char* id;
    const char* text;
    float value;
};

// A bare small number in "lpf" counts as kilohertz, so "12" gives 12000, while "150" counts as
// hertz and is raised to the range's start of 500. A text without a number reads as 0 and is then
// limited: "abc" becomes 0.6 for "decayplate" but stays 0 for "deessthr". Choices give the index
// of the name, so "Room" is 3.
constexpr ParseCase kParseCases[] = {
    { "decayplate", "2.5 s", 2.5f }, { "decayplate", "abc", 0.6f },
    { "tonehall", "off", 5400.0f },  { "toneplate", " OFF ", 20000.0f },
    { "toneroom", "2.5k", 2500.0f }, { "lpf", "5k", 5000.0f },
    { "lpf", "12", 12000.0f },       { "lpf", "150", 500.0f },
    { "lpf", " 5.2 kHz", 5200.0f },  { "lpf", "1234.56", 1234.6f },
    { "lpf", "-3", 500.0f },         { "deesslo", "off", 12000.0f },
    { "deesshi", "Off", 16000.0f },  { "deesshi", "6", 6000.0f },
    { "bass", "x1.5", 1.5f },        { "bass", "1.5", 1.5f },
    { "bass", "XX 0.7", 0.7f },      { "bass", "x", 0.5f },
    { "monobass", "80 Hz", 80.0f },  { "monobass", "1k", 300.0f },
    { "predelay", "12.34", 12.3f },  { "deessthr", "abc", 0.0f },
    { "deessthr", "-72", -60.0f },   { "mix", "77.77", 77.8f },
    { "mode", "Room", 3.0f },        { "cutslope", "6 dB/oct", 0.0f },
    { "monoon", "on", 1.0f },
};

// Follows a host's route: getValueForText returns a normalised value, and convertFrom0to1 turns it
// back into the parameter's units.
float parsed (ParameterHost& host, const char* id, const char* text)
{
    auto& p = host.param (id);
    return p.convertFrom0to1 (p.getValueForText (text));
}

// How a hostile typed text reads: as the range's end or start when its number overflows that way, as 0 when there
// is no number (or "nan", or one too small for a float), or as the same number typed plainly.
enum class Reads
{
    end,
    start,
    zero,
    plainly,
};

// One text and how continuous parameters must read it; choices and switches are checked just for a
// result between 0 and 1.
struct HostileText
{
    const char* text;
    Reads reads;
    const char* plain = nullptr; // for Reads::plainly
};

// The largest float is about 3.4e38, so "3.5e38" barely overflows and "1e-320" is far below the
// smallest one. "1e36k" fits until the "k" multiplies it by 1000; where a parameter ignores the
// "k", 1e36 is still far above the range. "0x1p200" must read as its leading 0, not as a
// hexadecimal number.
constexpr HostileText kHostileTexts[] = {
    { "1e39", Reads::end },
    { "-1e39", Reads::start },
    { "1e308", Reads::end },
    { "3.5e38", Reads::end },
    { "inf", Reads::end },
    { "-inf", Reads::start },
    { "infinity", Reads::end },
    { "nan", Reads::zero },
    { "NaN", Reads::zero },
    { "1e36k", Reads::end },
    { "x1e39", Reads::zero },
    { "1e-320", Reads::zero },
    { "", Reads::zero },
    { "0x1p200", Reads::zero },
    { "12abc", Reads::plainly, "12" },
    { "  7  ", Reads::plainly, "7" },
};
} // namespace

TEST (Params, LayoutListsTheParametersInHostOrder)
{
    ParameterHost host;
    // Compared position by position, so a parameter inserted in the middle fails here even when
    // every id is still present.
    const char* const expected[] = { "mode",     "decayplate", "decayhall", "decayambience", "decayroom",
                                     "predelay", "toneplate",  "tonehall",  "toneambience",  "toneroom",
                                     "density",  "mod",        "lowcut",    "mix",           "cuton",
                                     "lpfon",    "lpf",        "lpfslope",  "cutslope",      "bass",
                                     "width",    "monoon",     "monobass",  "deesson",       "deesslo",
                                     "deesshi",  "deessthr" };
    const auto& all = host.getParameters();
    // An assertion rather than an expectation, because the loop indexes the 27 expected ids by the
    // host's count and would run past the array if there were more.
    ASSERT_EQ (all.size(), 27);
    for (int i = 0; i < all.size(); ++i)
    {
        const auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (all[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), expected[i]);
        // The eight per-mode decay and tone parameters carry hint 2 and the others 1. JUCE uses
        // the hint to order parameters in Audio Units, so changing one can shift what a host sees.
        EXPECT_EQ (p->getVersionHint(),
                   p->getParameterID().startsWith ("decay") || p->getParameterID().startsWith ("tone") ? 2 : 1);
        EXPECT_TRUE (p->isAutomatable());
        // The texts already hold their units, as in "30 %", so a label would make a host that
        // appends it show the unit twice.
        EXPECT_TRUE (p->getLabel().isEmpty());
    }
}

TEST (Params, DefaultsMatchTheChainDefaultsAndTheModeTables)
{
    ParameterHost host;
    for (const auto* p : host.getParameters())
    {
        const auto& ranged = *dynamic_cast<const juce::RangedAudioParameter*> (p);
        const auto id = ranged.getParameterID();
        SCOPED_TRACE (id);
        // The default is stored normalised, and the trip back to units costs some float precision,
        // hence the tolerance instead of an exact comparison.
        EXPECT_NEAR (ranged.convertFrom0to1 (ranged.getDefaultValue()), defaultOf (id.toRawUTF8()), 1.0e-3f);
    }
}

TEST (Params, ShowValuesWithTheirUnits)
{
    ParameterHost host;
    for (const auto& c : kTextCases)
    {
        SCOPED_TRACE (std::string (c.id) + " " + c.text);
        auto& p = host.param (c.id);
        // The value is normalised first, as a host would hold it, so this also shows that 12.3
        // survives the round trip well enough to print as "12.3 ms".
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 0), c.text);
    }
}

TEST (Params, ParseTypedTextsThenSnapAndClamp)
{
    ParameterHost host;
    for (const auto& c : kParseCases)
    {
        SCOPED_TRACE (std::string (c.id) + " '" + c.text + "'");
        EXPECT_FLOAT_EQ (parsed (host, c.id, c.text), c.value);
    }
}

// Run by ctest with a short timeout: these texts and values used to send the log ranges' snapping into an endless
// loop.
TEST (Params, HostileTextsReadAsFiniteValuesInRange)
{
    ParameterHost host;
    for (auto* parameter : host.getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto& range = p.getNormalisableRange();
        // Float parameters are the continuous ones; choices and switches are other JUCE classes,
        // for which this cast gives null.
        const bool isContinuous = dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr;
        for (const auto& c : kHostileTexts)
        {
            SCOPED_TRACE ((p.paramID + " '" + c.text + "'").toStdString());
            const float normalised = p.getValueForText (c.text);
            ASSERT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << normalised; // false for a NaN too
            if (! isContinuous)
                continue; // a choice or a switch reads a name, anything else as its first entry or off

            const float value = p.convertFrom0to1 (normalised);
            auto reads = c.reads;
            // The one text in the table that begins with "x" is "x1e39". Elsewhere the letter
            // stops the number from being read, but "bass" skips it, and 1e39 then overflows to
            // the range's end.
            if (p.paramID == "bass" && c.text[0] == 'x')
                reads = Reads::end; // the factor's texts may begin with an "x"
            switch (reads)
            {
                case Reads::end:
                    EXPECT_EQ (value, range.end);
                    break;
                case Reads::start:
                    EXPECT_EQ (value, range.start);
                    break;
                case Reads::zero:
                    // Zero lies outside some ranges, so the expected value is whatever the range
                    // makes of 0: 20 for "lowcut", 0 for "deessthr".
                    EXPECT_EQ (value, p.convertFrom0to1 (p.convertTo0to1 (0.0f)));
                    break;
                case Reads::plainly:
                    // Compared with another parse rather than a fixed number, since the plain text
                    // means different things per parameter: "12" is 12000 for "lpf".
                    EXPECT_EQ (value, parsed (host, p.paramID.toRawUTF8(), c.plain));
                    break;
            }
        }
    }
}

// What a typed text asks of each parameter: a continuous one takes a text that holds a number, bare or with a unit
// of its own quantity (its own words too: "off" for a frequency, a leading "x" for the factor), a choice or a
// switch one of its names; every other text holds no value. A text that holds one reads as the parameter's text
// parsing reads it for a host.
TEST (Params, ATypedTextHoldsAValueOnlyWithANumberOrOneOfTheParametersNames)
{
    // The blanks at both ends matter. Ids are looked up with a blank on each side, so "lpf" cannot
    // match inside "lpfon" or "lpfslope".
    const std::string frequencies = " toneplate tonehall toneambience toneroom lpf deesslo deesshi ";
    const std::string switches = " cuton lpfon monoon deesson ";
    const std::string times = " decayplate decayhall decayambience decayroom predelay ";
    const std::string anyContinuous = " * ";
    // Being a number is separate from being in range: "1e39", "inf" and a 1 followed by 299 zeros
    // are all taken, then limited. " 12abc" is refused here, although a host's parse of "12abc"
    // still yields 12.
    const struct
    {
        std::string text;
        std::string takenBy; // the ids that take it, blank-separated; "*" stands for every continuous one
    } cases[] = {
        { "abc", "" },
        { "-", "" },
        { ".", "" },
        { "+", "" },
        { "e5", "" },
        { "nan", "" },
        { "-NaN", "" },
        { "", "" },
        { "   ", "" },
        { "k", "" },
        { "x", "" },
        { "s 2", "" },
        { std::string (300, 'w'), "" },
        { "2", anyContinuous }, // a choice or a switch takes no number
        { "1e39", anyContinuous },
        { "inf", anyContinuous },
        { "-inf", anyContinuous },
        { "1" + std::string (299, '0'), anyContinuous },
        { "1e-320", anyContinuous },
        { "0", anyContinuous },
        { "2.5 s", times },
        { " 12abc", "" },
        { "x1.5", " bass " },
        { "x1e39", " bass " },
        { "off", frequencies + switches },
        { " OFF ", frequencies + switches },
        { "On", switches },
        { "Room", " mode " },
        { "12 dB/oct", " lpfslope cutslope " },
    };

    ParameterHost host;
    for (auto* parameter : host.getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const bool isContinuous = dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr;
        for (const auto& c : cases)
        {
            // Cut to 16 characters so that the 300-character texts don't flood a failure message.
            SCOPED_TRACE ((p.paramID + " '" + c.text.substr (0, 16) + "'").toStdString());
            const auto takes = [&c] (const std::string& id)
            { return c.takenBy.find (" " + id + " ") != std::string::npos; };
            // The "*" is honoured for continuous parameters alone, which is why a plain "2" must
            // be refused by choices and switches.
            const bool taken = takes (p.paramID.toStdString()) || (isContinuous && takes ("*"));
            const auto typed = typedValue (p, c.text);
            // Must stop the test on a mismatch, because the optional is dereferenced below
            // whenever the text should be taken.
            ASSERT_EQ (typed.has_value(), taken);
            if (taken)
            {
                // Both sides are normalised values. Trimming the host's text shows that
                // surrounding blanks don't change the result, as with " OFF ".
                EXPECT_EQ (*typed, p.getValueForText (juce::String (c.text).trim()));
            }
        }
    }
}

// Texts typed into the fields, with units: each field reads the units of its own quantity, spaced or not, in any
// case, with a comma as the decimal mark, then its range limits the value. A unit of another quantity changes
// nothing in a field; a host still gets the number as if it were typed bare.
TEST (Params, TypedUnitsReadInTheQuantityOfTheirField)
{
    // NaN serves as the marker because no field can legitimately set it. It equals nothing, not
    // even itself, so the loop tests for it with std::isnan.
    constexpr float nothing = std::numeric_limits<float>::quiet_NaN(); // a field leaves the value as it was
    // Units convert to the field's own: "0.05 s" is 50 in "predelay", which counts milliseconds,
    // and "250 ms" is 0.25 in "decayambience", which counts seconds. With a foreign unit the host
    // falls back to the bare number and its usual meaning, so "2 ms" in "toneplate" reads as a
    // bare "2", which is 2000 Hz.
    const struct
    {
        const char* id;
        const char* text;
        float typed;       // what the field sets, or nothing
        float host = 0.0f; // what a host reads when the field takes nothing
    } cases[] = {
        { "decayambience", "250 ms", 0.25f },
        { "decayplate", "250ms", 0.6f }, // below the range
        { "decayplate", "2500 ms", 2.5f },
        { "decayhall", "2500MS", 2.5f },
        { "decayroom", "1,5", 1.5f },
        { "decayroom", "1,5 S", 1.5f },
        { "decayplate", "2 Hz", nothing, 2.0f },
        { "predelay", "0.05 s", 50.0f },
        { "predelay", "1 s", 100.0f }, // above the range
        { "predelay", "25ms", 25.0f },
        { "predelay", "0,025S", 25.0f },
        { "predelay", "2k", nothing, 2.0f },
        { "predelay", "7 %", nothing, 7.0f },
        { "toneplate", "2.5 kHz", 2500.0f },
        { "toneroom", "2500hz", 2500.0f },
        { "toneambience", "3,2k", 3200.0f },
        { "tonehall", "2", 2000.0f }, // the kilohertz shown are typed bare
        { "tonehall", "50 Hz", 1800.0f },
        { "toneplate", "2 ms", nothing, 2000.0f },
        { "lpf", "5,5 KHZ", 5500.0f },
        { "lowcut", "0.2k", 200.0f },
        { "lowcut", "1 kHz", 1000.0f },
        { "monobass", "90 HZ", 90.0f },
        { "lowcut", "200 %", nothing, 200.0f },
        { "mix", "40 %", 40.0f },
        { "mix", "40%", 40.0f },
        { "mix", "2,5", 2.5f },
        { "mix", "3 s", nothing, 3.0f },
        { "width", "50 Hz", nothing, 50.0f },
        { "density", "110%", 110.0f },
        { "deessthr", "-12 dB", -12.0f },
        { "deessthr", "-12db", -12.0f },
        { "deessthr", "-12 %", nothing, -12.0f },
        { "bass", "1.5x", 1.5f },
        { "bass", "x1,5", 1.5f },
        { "bass", "1.5 s", nothing, 1.5f },
    };

    ParameterHost host;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " '" + c.text + "'");
        auto& p = host.param (c.id);
        const auto typed = typedValue (p, c.text);
        const float forHost = parsed (host, c.id, c.text);
        if (std::isnan (c.typed))
        {
            EXPECT_FALSE (typed.has_value());
            // The expected number passes through the range as well, so both sides carry the same
            // snapping and rounding.
            EXPECT_FLOAT_EQ (forHost, p.convertFrom0to1 (p.convertTo0to1 (c.host)));
            continue;
        }
        ASSERT_TRUE (typed.has_value());
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (*typed), c.typed);
        // Where the field takes the text, the host must arrive at the same value, so the two
        // readings cannot drift apart.
        EXPECT_FLOAT_EQ (forHost, c.typed);
    }
}

// Calls the range's snapping directly, without a text or a normalised value in between, so nothing
// limits the number before it gets there.
TEST (Params, HostileValuesSnapIntoTheLogRanges)
{
    ParameterHost host;
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float largest = std::numeric_limits<float>::max();
    const struct
    {
        float value;
        // True when the value must snap to the range's end, false for its start.
        bool isEnd;
    } cases[] = { { inf, true }, { -inf, false }, { 3.4e38f, true }, { largest, true }, { -largest, false } };

    int logRanges = 0;
    for (auto* parameter : host.getParameters())
    {
        const auto& range = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getNormalisableRange();
        if (range.interval != 0.0f)
            continue; // only the log ranges snap without an interval
        ++logRanges;
        SCOPED_TRACE (parameter->getName (64).toStdString());
        for (const auto& c : cases)
            EXPECT_EQ (range.snapToLegalValue (c.value), c.isEnd ? range.end : range.start) << c.value;
        const float nan = range.snapToLegalValue (std::numeric_limits<float>::quiet_NaN());
        // Which value a NaN becomes is left open; it just has to lie inside the range. A NaN
        // result would fail, as both comparisons would be false.
        EXPECT_TRUE (nan >= range.start && nan <= range.end) << nan;
    }
    // Guards the loop itself: if the log ranges gained an interval, they would all be skipped and
    // the test would otherwise pass without checking anything.
    EXPECT_EQ (logRanges, 14);
}

// Rounding follows the size of the number: 1234.56 keeps one decimal as 1234.6, 12345.67 keeps
// none as 12346, and 0.61234 already has five digits. "predelay" is the contrast, with a fixed
// step of a tenth that turns 12.34 into 12.3.
TEST (Params, LogParametersHoldFiveSignificantDigits)
{
    ParameterHost host;
    host.set ("lpf", 1234.56f);
    EXPECT_EQ (host.state.getRawParameterValue ("lpf")->load(), 1234.6f);
    host.set ("lpf", 12345.67f);
    EXPECT_EQ (host.state.getRawParameterValue ("lpf")->load(), 12346.0f);
    host.set ("decayplate", 0.61234f);
    EXPECT_EQ (host.state.getRawParameterValue ("decayplate")->load(), 0.61234f);
    host.set ("lowcut", 3.0f);
    EXPECT_EQ (host.state.getRawParameterValue ("lowcut")->load(), 20.0f);
    host.set ("predelay", 12.34f);
    EXPECT_FLOAT_EQ (host.state.getRawParameterValue ("predelay")->load(), 12.3f);
}

// The bypass comes from makeBypass and not from the layout, so looking it up in the state must
// give null.
TEST (Params, BypassIsASeparateSwitchOffByDefault)
{
    const auto bypass = makeBypass();
    EXPECT_EQ (bypass->getParameterID(), "bypass");
    EXPECT_EQ (bypass->getName (64), "Bypass");
    EXPECT_EQ (bypass->getVersionHint(), 1);
    EXPECT_FALSE (bypass->get());
    ParameterHost host;
    EXPECT_EQ (host.state.getParameter ("bypass"), nullptr);
}

TEST (Params, RawReadsEachModesOwnDecayAndTone)
{
    ParameterHost host;
    Raw raw;
    raw.bind (host.state);
    // Each mode gets its own decay and tone, all set before the mode is switched, so reading the
    // wrong mode's parameter gives a visibly different number.
    const float decays[] = { 4.0f, 6.5f, 1.5f, 2.25f };
    const float tones[] = { 3000.0f, 4000.0f, 9000.0f, 12000.0f };
    for (int m = 0; m < kModeCount; ++m)
    {
        host.set (kModeDecay[m].id, decays[m]);
        host.set (kModeTone[m].id, tones[m]);
    }
    host.set ("mix", 55.0f);
    host.set ("lpfslope", 2.0f);

    for (int m = 0; m < kModeCount; ++m)
    {
        SCOPED_TRACE (m);
        host.set ("mode", static_cast<float> (m));
        const ChainParams p = raw.read();
        EXPECT_EQ (p.mode, static_cast<float> (m));
        // Decay and tone allow a few units of float rounding from the normalised round trip, while
        // mode, mix and slope are expected exactly.
        EXPECT_FLOAT_EQ (p.decay, decays[m]);
        EXPECT_FLOAT_EQ (p.tone, tones[m]);
        EXPECT_EQ (p.mix, 55.0f);
        EXPECT_EQ (p.lpfslope, 2.0f);
        EXPECT_EQ (p.variant, 3.0f); // no parameter: PLATE runs plate engine 3
        EXPECT_EQ (p.duck, 0.0f);
        EXPECT_EQ (p.duckon, 0.0f);
        EXPECT_EQ (p.deessrange, 12.0f);
    }
}

// The mode is rounded to the nearest index with halves going up: 1.49 picks index 1, the hall
// decay of 5, and 1.5 picks index 2, the ambience decay of 2.
TEST (Params, RawPicksTheModeByHalvesAndReadsANanModeAsPlate)
{
    ParameterHost host;
    Raw raw;
    raw.bind (host.state);
    host.set ("decayhall", 5.0f);
    host.set ("decayambience", 2.0f);
    host.set ("decayplate", 7.0f);

    // Writes straight into the state's atomic through the bound pointer. Going through set() would
    // snap the choice to a whole index, and a fraction or a NaN could not be tested.
    raw.values[fieldIndexOf ("mode")]->store (1.49f);
    EXPECT_FLOAT_EQ (raw.read().decay, 5.0f);
    raw.values[fieldIndexOf ("mode")]->store (1.5f);
    EXPECT_FLOAT_EQ (raw.read().decay, 2.0f);
    EXPECT_EQ (raw.read().mode, 1.5f); // the raw value, not the index
    raw.values[fieldIndexOf ("mode")]->store (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (raw.read().decay, 7.0f);
    EXPECT_EQ (raw.read().mode, 0.0f);
}

// Spoils one bound value at a time with infinity and expects the matching ChainParams default in
// its place.
TEST (Params, RawReplacesANonFiniteValueByItsDefault)
{
    ParameterHost host;
    Raw raw;
    raw.bind (host.state);
    const ChainParams defaults;
    for (int i = 0; i < kFieldCount; ++i)
    {
        // Fields without a parameter of their own, such as "duck", have a null pointer here and
        // nothing to spoil.
        if (raw.values[i] == nullptr)
            continue;
        SCOPED_TRACE (kFields[i].id);
        const float before = raw.values[i]->load();
        raw.values[i]->store (std::numeric_limits<float>::infinity());
        EXPECT_EQ (raw.read().*kFields[i].member, defaults.*kFields[i].member);
        // Puts the value back so that the next field is tested with the others intact.
        raw.values[i]->store (before);
    }
    // The per-mode tones have pointers apart from the field values, so their handling of a NaN
    // needs its own check.
    raw.tones[0]->store (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (raw.read().tone, 5000.0f);
}

TEST (Params, RawLeavesUnknownIdsAtTheirDefaults)
{
    // Reading before any bind is allowed: with no pointers to follow, each field keeps its
    // ChainParams default.
    Raw unbound;
    const ChainParams p = unbound.read();
    const ChainParams defaults;
    for (const auto& field : kFields)
        EXPECT_EQ (p.*field.member, defaults.*field.member) << field.id;
    EXPECT_EQ (p.decay, 2.0f);
    EXPECT_EQ (p.tone, 5000.0f);

    juce::AudioProcessorValueTreeState::ParameterLayout partial;
    // A state with just two parameters shows both sides: "mix" is bound, so its 80 comes through,
    // while "lpf" is absent and stays at 8000. "duck" is present at 50 but must still read 0.
    partial.add (
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "mix", 1 }, "Mix", 0.0f, 100.0f, 80.0f));
    partial.add (
        std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "duck", 1 }, "Duck", 0.0f, 100.0f, 50.0f));
    ParameterHost host (std::move (partial));
    Raw raw;
    raw.bind (host.state);
    EXPECT_EQ (raw.read().mix, 80.0f);
    EXPECT_EQ (raw.values[fieldIndexOf ("duck")], nullptr); // never bound, even when a state has the id
    EXPECT_EQ (raw.read().duck, 0.0f);
    EXPECT_EQ (raw.read().lpf, 8000.0f);
}

// The handle counts its depth, so just the first begin and the end that brings the count back to 0
// are passed on. The hook encloses the host's gesture, opening before it and closing after it.
TEST (Params, NestedGesturesReachHostAndHookOnce)
{
    ParameterHost host;
    auto& mix = host.param ("mix");
    GestureLog log{ &mix };
    {
        // The inner scope destroys the handle before the log is compared, so a stray call from its
        // destructor would show up as an extra entry.
        Handle handle (&mix, log.hook());
        handle.begin();
        handle.begin();
        handle.end();
        handle.end();
        handle.end(); // idle: nothing
    }
    EXPECT_EQ (log.calls, (std::vector<std::string>{ "hook+Mix", "host+", "host-", "hook-" }));
}

// Three begins are left open, yet destruction must send one end, not three, since the host saw a
// single begin.
TEST (Params, DestroyingAnOpenHandleClosesItsGestureOnce)
{
    ParameterHost host;
    auto& width = host.param ("width");
    GestureLog log{ &width };
    {
        Handle handle (&width, log.hook());
        handle.begin();
        handle.begin();
        handle.begin();
    }
    EXPECT_EQ (log.calls, (std::vector<std::string>{ "hook+Width", "host+", "host-", "hook-" }));
}

TEST (Params, MovingAHandleCarriesItsGestureAndAssigningClosesTheOld)
{
    ParameterHost host;
    auto& mix = host.param ("mix");
    auto& width = host.param ("width");
    GestureLog log{ &mix, &width };
    {
        Handle first (&mix, log.hook());
        first.begin();
        Handle moved (std::move (first));
        // The source must be left idle and without a hook; otherwise its own destructor would end
        // the gesture that now belongs to the new handle.
        EXPECT_EQ (first.depth, 0);
        EXPECT_FALSE (first.onGesture);

        Handle other (&width, log.hook());
        other.begin();
        moved = std::move (other); // closes the mix gesture, then carries the width one
        EXPECT_EQ (moved.param, &width);
        EXPECT_EQ (moved.depth, 1);
    }
    // The first "host-" and "hook-" come from the assignment ending the mix gesture, the second
    // pair from the destruction of the handle that took over width. The two emptied handles add
    // nothing.
    EXPECT_EQ (log.calls, (std::vector<std::string>{ "hook+Mix", "host+", "hook+Width", "host+", "host-", "hook-",
                                                     "host-", "hook-" }));
}

TEST (Params, AHandleWithoutHookOrParameterStillBehaves)
{
    ParameterHost host;
    auto& mix = host.param ("mix");
    GestureLog log{ &mix };
    {
        // An empty hook is skipped rather than called, and the host still gets its begin and end.
        Handle bare (&mix, {});
        bare.begin();
        bare.end();
        Handle none;
        none.begin();
        // Without a parameter, begin must not count up, so the depth stays 0 and neither end nor
        // the destructor has a gesture to close.
        EXPECT_EQ (none.depth, 0);
        none.end();
    }
    EXPECT_EQ (log.calls, (std::vector<std::string>{ "host+", "host-" }));
}
} // namespace reverb::params
