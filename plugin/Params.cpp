#include "plugin/Params.h"

#include "plugin/TypedText.h"

#include <cmath>

namespace reverb::params
{
namespace
{
using Range = juce::NormalisableRange<float>;
using ToText = std::function<juce::String (float value, int maximumLength)>;
using FromText = std::function<float (const juce::String& text)>;
// A typed text in the parameter's unit, before its range limits it; none when the text holds no number.
using ReadText = std::function<std::optional<Typed> (const juce::String& text)>;

// Keeps five significant digits, so a value typed or stored survives the log mapping's float rounding, then
// limits it to the range. Reckoned in double: a float near its largest would overflow the search for its power
// of ten, and one not a number reads as the start.
float fiveDigits (float start, float end, float v)
{
    double x = v;
    if (x > 0.0 && std::isfinite (x))
    {
        double power = 1.0;
        while (x >= 10.0 * power)
            power *= 10.0;
        while (power > x)
            power /= 10.0;
        const double step = power * 0.0001;
        x = std::round (x / step) * step;
    }
    if (! (x >= start))
        return start;
    return static_cast<float> (std::min<double> (end, x));
}

Range logRange (double startValue, double endValue)
{
    const auto start = static_cast<float> (startValue);
    const auto end = static_cast<float> (endValue);
    return { start, end, [] (float s, float e, float p) { return s * std::pow (e / s, p); },
             [] (float s, float e, float v) { return std::log (v / s) / std::log (e / s); }, fiveDigits };
}

Range linearRange (float start, float end)
{
    return { start, end, 0.1f };
}

ReadText inUnitsOf (Quantity quantity)
{
    return [quantity] (const juce::String& text) { return readTyped (quantity, text); };
}

// A typed value as the range takes it: a text without a number reads as 0, a unit of another quantity is passed
// over as it always was, and anything past an end is that end, limited here in double so that no value too large
// for a float is ever cast to one.
FromText limitedTo (const Range& range, ReadText read)
{
    return [start = range.start, end = range.end, read = std::move (read)] (const juce::String& text)
    {
        const auto typed = read (text);
        return static_cast<float> (juce::jlimit<double> (start, end, typed ? typed->value : 0.0));
    };
}

ToText secondsText()
{
    return [] (float v, int) { return juce::String (v, 1) + " s"; };
}

ToText generalText (const char* unit)
{
    return [unit] (float v, int) { return juce::String (v) + unit; };
}

// PLATE's tone at its top means its damping is off; the other modes' tones never switch off.
ToText toneText (bool offAtTop)
{
    return [offAtTop] (float v, int)
    {
        if (offAtTop && v >= 19990.0f)
            return juce::String ("Off");
        return juce::String (v / 1000.0, 1) + " kHz";
    };
}

ToText kilohertzText()
{
    return [] (float v, int) { return juce::String (v / 1000.0, 2) + " kHz"; };
}

ToText factorText()
{
    return [] (float v, int) { return "x" + juce::String (v, 1); };
}

ToText decibelText()
{
    return [] (float v, int) { return juce::String (v, 1) + " dB"; };
}

// Reads "off", hertz and kilohertz ("5k", "5.2 kHz", "800 Hz"), and a bare number below 100 as kilohertz ("12" is
// 12 kHz), as the kilohertz these parameters show are typed without their unit.
ReadText frequencyFromText (double offHz)
{
    return [offHz] (const juce::String& text) -> std::optional<Typed>
    {
        if (text.trim().equalsIgnoreCase ("off"))
            return Typed{ offHz, false, true };
        auto typed = readTyped (Quantity::hertz, text);
        if (typed && typed->bare && typed->value > 0.0 && typed->value < 100.0)
            typed->value *= 1000.0;
        return typed;
    };
}

// Every continuous parameter reads its typed texts through its range: the framework's own parsing would hand a
// "nan" or a float overflow to the range's snapping. It keeps its reader, so that a typed text can be asked
// whether it holds a value in the parameter's units at all.
class Continuous final : public juce::AudioParameterFloat
{
public:
    Continuous (const juce::ParameterID& id, const char* title, const Range& values, float defaultValue, ToText toText,
                ReadText reader)
        : juce::AudioParameterFloat (id, title, values, defaultValue,
                                     juce::AudioParameterFloatAttributes()
                                         .withStringFromValueFunction (std::move (toText))
                                         .withValueFromStringFunction (limitedTo (values, reader))),
          read (std::move (reader))
    {
    }

    const ReadText read;
};

std::unique_ptr<juce::AudioParameterFloat> continuous (const char* id, const char* name, int version, Range range,
                                                       double defaultValue, ToText toText, ReadText read)
{
    return std::make_unique<Continuous> (juce::ParameterID{ id, version }, name, range,
                                         static_cast<float> (defaultValue), std::move (toText), std::move (read));
}

std::unique_ptr<juce::AudioParameterBool> toggle (const char* id, const char* name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ id, 1 }, name, defaultValue);
}

std::unique_ptr<juce::AudioParameterChoice> slope (const char* id, const char* name, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID{ id, 1 }, name, juce::StringArray{ "6 dB/oct", "12 dB/oct", "24 dB/oct" }, defaultIndex);
}

constexpr int kPerModeVersion = 2; // the per-mode decay and tone replaced one decay and tone for all modes
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout params;

    params.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID{ "mode", 1 }, "Mode", juce::StringArray{ "Plate", "Hall", "Ambience", "Room" }, 0));
    for (const auto& row : kModeDecay)
        params.add (continuous (row.id, row.name, kPerModeVersion, logRange (row.min, row.max), row.defaultValue,
                                secondsText(), inUnitsOf (Quantity::seconds)));
    params.add (continuous ("predelay", "Pre-delay", 1, linearRange (0.0f, 100.0f), 10.0, generalText (" ms"),
                            inUnitsOf (Quantity::milliseconds)));
    for (int m = 0; m < kModeCount; ++m)
    {
        const ModeRow& row = kModeTone[m];
        params.add (continuous (row.id, row.name, kPerModeVersion, logRange (row.min, row.max), row.defaultValue,
                                toneText (m == 0), frequencyFromText (20000.0)));
    }
    params.add (continuous ("density", "Density", 1, linearRange (0.0f, 125.0f), 100.0, generalText (" %"),
                            inUnitsOf (Quantity::percent)));
    params.add (continuous ("mod", "Mod", 1, linearRange (0.0f, 200.0f), 100.0, generalText (" %"),
                            inUnitsOf (Quantity::percent)));
    params.add (continuous ("lowcut", "Low cut", 1, logRange (20.0, 1000.0), 150.0, generalText (" Hz"),
                            inUnitsOf (Quantity::hertz)));
    params.add (continuous ("mix", "Mix", 1, linearRange (0.0f, 100.0f), 30.0, generalText (" %"),
                            inUnitsOf (Quantity::percent)));
    params.add (toggle ("cuton", "Low cut on", true));
    params.add (toggle ("lpfon", "Low-pass on", false));
    params.add (continuous ("lpf", "Low-pass", 1, logRange (500.0, 20000.0), 8000.0, kilohertzText(),
                            frequencyFromText (20000.0)));
    params.add (slope ("lpfslope", "Low-pass slope", 0));
    params.add (slope ("cutslope", "Low cut slope", 1));
    params.add (
        continuous ("bass", "Bass decay", 1, logRange (0.5, 2.0), 1.0, factorText(), inUnitsOf (Quantity::factor)));
    params.add (continuous ("width", "Width", 1, linearRange (0.0f, 100.0f), 100.0, generalText (" %"),
                            inUnitsOf (Quantity::percent)));
    params.add (toggle ("monoon", "Bass mono", false));
    params.add (continuous ("monobass", "Bass mono below", 1, logRange (40.0, 300.0), 120.0, generalText (" Hz"),
                            inUnitsOf (Quantity::hertz)));
    params.add (toggle ("deesson", "De-ess", false));
    params.add (continuous ("deesslo", "De-ess low", 1, logRange (2000.0, 12000.0), 5000.0, kilohertzText(),
                            frequencyFromText (16000.0)));
    params.add (continuous ("deesshi", "De-ess high", 1, logRange (3000.0, 16000.0), 9000.0, kilohertzText(),
                            frequencyFromText (16000.0)));
    params.add (continuous ("deessthr", "De-ess threshold", 1, linearRange (-60.0f, 0.0f), -45.0, decibelText(),
                            inUnitsOf (Quantity::decibels)));

    return params;
}

std::unique_ptr<juce::AudioParameterBool> makeBypass()
{
    return toggle ("bypass", "Bypass", false);
}

std::optional<float> typedValue (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto typed = text.trim();
    const float value = parameter.getValueForText (typed);
    const bool holdsValue = [&]
    {
        if (const auto* ours = dynamic_cast<const Continuous*> (&parameter))
        {
            const auto read = ours->read (typed);
            return read.has_value() && read->fits;
        }
        return parameter.getText (value, 0).equalsIgnoreCase (typed); // a choice or a switch: one of its names
    }();
    return holdsValue ? std::optional (value) : std::nullopt;
}

void Raw::bind (juce::AudioProcessorValueTreeState& state)
{
    for (int i = 0; i < kFieldCount; ++i)
        values[i] = isRetired (kFields[i].id) ? nullptr : state.getRawParameterValue (kFields[i].id);
    for (int m = 0; m < kModeCount; ++m)
    {
        decays[m] = state.getRawParameterValue (kModeDecay[m].id);
        tones[m] = state.getRawParameterValue (kModeTone[m].id);
    }
}

ChainParams Raw::read() const noexcept
{
    static constexpr ChainParams defaults{};
    ChainParams p;
    for (int i = 0; i < kFieldCount; ++i)
    {
        const auto member = kFields[i].member;
        p.*member = values[i] != nullptr ? values[i]->load (std::memory_order_relaxed) : defaults.*member;
    }

    const int mode = modeIndexOf (p.mode);
    p.decay = decays[mode] != nullptr ? decays[mode]->load (std::memory_order_relaxed) : defaults.decay;
    p.tone = tones[mode] != nullptr ? tones[mode]->load (std::memory_order_relaxed) : defaults.tone;
    return vendrel::space::reverb::sanitised (p);
}

Handle::Handle (juce::RangedAudioParameter* parameter, Hook hook) : param (parameter), onGesture (std::move (hook)) {}

Handle::~Handle()
{
    closeOpenGesture();
}

Handle::Handle (Handle&& other) noexcept
    : param (other.param), onGesture (std::move (other.onGesture)), depth (other.depth)
{
    other.onGesture = nullptr;
    other.depth = 0;
}

Handle& Handle::operator= (Handle&& other) noexcept
{
    if (this != &other)
    {
        closeOpenGesture();
        param = other.param;
        onGesture = std::move (other.onGesture);
        depth = other.depth;
        other.onGesture = nullptr;
        other.depth = 0;
    }
    return *this;
}

void Handle::begin()
{
    if (param == nullptr || depth++ > 0)
        return;
    if (onGesture)
        onGesture (true, param->getName (64));
    param->beginChangeGesture();
}

void Handle::end()
{
    if (depth <= 0 || --depth > 0)
        return;
    param->endChangeGesture();
    if (onGesture)
        onGesture (false, {});
}

void Handle::closeOpenGesture()
{
    if (depth > 0 && param != nullptr)
    {
        depth = 1;
        end();
    }
}
} // namespace reverb::params
