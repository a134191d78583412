#include "dsp/space/reverb/Chain.h"

#include "dsp/core/SystemMath.h"
#include "dsp/eq/BasicSvf.h"
#include "dsp/space/engines/PrepareEngine.h"
#include "dsp/space/engines/Wander.h"
#include "dsp/space/reverb/KnobTone.h"
#include "tests/support/BitHash.h"
#include "tests/support/HeavySettings.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vendrel::space::reverb
{
namespace
{
constexpr double kRate = 48000.0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (int n = 0) : left (static_cast<size_t> (n)), right (static_cast<size_t> (n)) {}
    int size() const { return static_cast<int> (left.size()); }
};

// Seeded white noise of the given peak for the first `burst` samples, silence after.
Stereo noiseBurst (int n, int burst, float peak = 0.5f, std::uint32_t seed = 11u)
{
    Stereo s (n);
    for (int i = 0; i < std::min (n, burst); ++i)
    {
        seed = engines::xorshift32 (seed);
        s.left[static_cast<size_t> (i)] = peak * static_cast<float> (2.0 * engines::unitOf (seed) - 1.0);
        seed = engines::xorshift32 (seed);
        s.right[static_cast<size_t> (i)] = peak * static_cast<float> (2.0 * engines::unitOf (seed) - 1.0);
    }
    return s;
}

Stereo impulse (int n, int at = 0)
{
    Stereo s (n);
    s.left[static_cast<size_t> (at)] = 1.0f;
    s.right[static_cast<size_t> (at)] = 1.0f;
    return s;
}

// Noise with a unit impulse every 0.1 s on top: exercises both the dense and the sparse response.
Stereo noiseAndImpulses (int n)
{
    Stereo s = noiseBurst (n, n, 0.25f);
    for (int i = 0; i < n; i += 4800)
    {
        s.left[static_cast<size_t> (i)] = 1.0f;
        s.right[static_cast<size_t> (i)] = -1.0f;
    }
    return s;
}

struct Rendered
{
    Stereo out;
    std::vector<float> mid, side;
    Readout last;
};

struct Segment
{
    int start; // first sample this record applies to
    ChainParams params;
};

// Feeds in through the chain in calls whose sizes cycle through `blocks`, cut where the next record starts,
// as a host's sub-blocks would be.
Rendered render (Chain& chain, const Stereo& in, const std::vector<Segment>& schedule,
                 const std::vector<int>& blocks = { 512 })
{
    Rendered r{ in, std::vector<float> (in.left.size()), std::vector<float> (in.left.size()), Readout{} };
    const int n = in.size();
    size_t segment = 0, next = 0;
    for (int o = 0; o < n;)
    {
        while (segment + 1 < schedule.size() && schedule[segment + 1].start <= o)
            ++segment;
        int m = std::min (blocks[next++ % blocks.size()], n - o);
        if (segment + 1 < schedule.size())
            m = std::min (m, schedule[segment + 1].start - o);
        chain.process (r.out.left.data() + o, r.out.right.data() + o, r.out.right.data() + o, m,
                       schedule[segment].params, r.last, r.mid.data() + o, r.side.data() + o);
        o += m;
    }
    return r;
}

Rendered render (Chain& chain, const Stereo& in, const ChainParams& p, const std::vector<int>& blocks = { 512 })
{
    return render (chain, in, std::vector<Segment>{ { 0, p } }, blocks);
}

std::unique_ptr<Chain> preparedChain (const ChainParams& p, double sampleRate = kRate)
{
    auto chain = std::make_unique<Chain>();
    chain->prepare (sampleRate, p);
    return chain;
}

ChainParams with (float ChainParams::*field, float value, ChainParams p = {})
{
    p.*field = value;
    return p;
}

// Every field at value (the record is 25 floats and nothing else).
ChainParams allFields (float value)
{
    float values[sizeof (ChainParams) / sizeof (float)];
    std::fill (std::begin (values), std::end (values), value);
    ChainParams p;
    std::memcpy (&p, values, sizeof (ChainParams));
    return p;
}

ChainParams inMode (float mode, float mix = 100.0f)
{
    ChainParams p;
    p.mode = mode;
    p.mix = mix;
    return p;
}

// Index of the first sample that differs in its bits, or -1.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return static_cast<int> (i);
    return -1;
}

void expectSameBits (const Rendered& a, const Rendered& b)
{
    EXPECT_EQ (firstDifference (a.out.left, b.out.left), -1);
    EXPECT_EQ (firstDifference (a.out.right, b.out.right), -1);
    EXPECT_EQ (firstDifference (a.mid, b.mid), -1);
    EXPECT_EQ (firstDifference (a.side, b.side), -1);
}

double energy (const std::vector<float>& x, int from = 0, int to = -1)
{
    double sum = 0.0;
    for (int i = from; i < (to < 0 ? static_cast<int> (x.size()) : to); ++i)
        sum += static_cast<double> (x[static_cast<size_t> (i)]) * x[static_cast<size_t> (i)];
    return sum;
}

double peak (const std::vector<float>& x, int from = 0, int to = -1)
{
    double p = 0.0;
    for (int i = from; i < (to < 0 ? static_cast<int> (x.size()) : to); ++i)
        p = std::max (p, static_cast<double> (std::abs (x[static_cast<size_t> (i)])));
    return p;
}

double db (double powerRatio)
{
    return 10.0 * std::log10 (std::max (powerRatio, 1.0e-30));
}

const char* const kModeNames[] = { "plate", "hall", "ambience", "room" };
} // namespace

//==============================================================================
// The mix

struct MixCase
{
    float mix;
    float dryGain;    // gain on the input
    double wetFactor; // wet level against the level at a mix of 100 %
};

constexpr MixCase kMixCases[] = {
    { 0.0f, 1.0f, 0.0 },   { 25.0f, 1.0f, 1.0 / 3.0 }, { 50.0f, 1.0f, 1.0 },  { 75.0f, 1.0f / 3.0f, 1.0 },
    { 100.0f, 0.0f, 1.0 }, { -20.0f, 1.0f, 0.0 },      { 180.0f, 0.0f, 1.0 },
};

// The dry side holds its level up to an even mix and then falls; the wet side rises to an even mix and then
// holds. Right after prepare() both are at their targets: the first sample already carries them.
TEST (Chain, MixFollowsTheDryWetLaw)
{
    constexpr int kLength = 9600;
    const Stereo in = noiseBurst (kLength, 2400);
    auto full = preparedChain (inMode (1.0f, 100.0f));
    const Rendered wetOnly = render (*full, in, inMode (1.0f, 100.0f));

    for (const auto& c : kMixCases)
    {
        SCOPED_TRACE ("mix " + std::to_string (c.mix));
        const ChainParams p = inMode (1.0f, c.mix);
        auto chain = preparedChain (p);

        Stereo click = impulse (1);
        Readout readout;
        chain->process (click.left.data(), click.right.data(), click.right.data(), 1, p, readout, nullptr, nullptr);
        EXPECT_EQ (readout.peakDry, c.dryGain);

        chain->reset (p);
        const Rendered r = render (*chain, in, p);
        for (int i = 0; i < kLength; ++i)
        {
            const auto k = static_cast<size_t> (i);
            ASSERT_NEAR (r.mid[k], c.wetFactor * wetOnly.mid[k], 1.0e-6) << "sample " << i;
            ASSERT_NEAR (r.side[k], c.wetFactor * wetOnly.side[k], 1.0e-6) << "sample " << i;
        }
    }
}

// At a mix of 100 % the output is the active engine alone, 10 dB down and levelled by its trim; the engine
// is handed the default settings with its own knob tone and loop coefficient.
TEST (Chain, FullMixIsTheActiveEngineTenDecibelsDownTimesItsTrim)
{
    struct EngineCase
    {
        float mode, variant;
        int engine;
        double trim;
    };
    constexpr EngineCase kCases[] = {
        { 0.0f, 0.0f, 0, 1.0080916093642955 }, { 0.0f, 3.0f, 3, 1.0327614057613974 },
        { 1.0f, 3.0f, 4, 0.9120108393559098 }, { 2.0f, 3.0f, 5, 0.7516228940182055 },
        { 3.0f, 3.0f, 6, 0.7498942093324559 },
    };
    constexpr int kLength = 7200;
    const Stereo in = noiseBurst (kLength, 1200);

    for (const auto& c : kCases)
    {
        SCOPED_TRACE ("engine " + std::to_string (c.engine));
        ChainParams p = inMode (c.mode);
        p.variant = c.variant;
        auto chain = preparedChain (p);
        const Rendered r = render (*chain, in, p);

        engines::Tank tank;
        engines::prepareEngine (tank, c.engine, kRate);
        engines::Knobs knobs; // the defaults of the settings record: 10 ms, 150 Hz at 12 dB, low-pass off
        knobs.tone = knobTone (c.engine, 5000.0);
        tank.setKnobs (knobs, Chain::coeffOf (c.engine, p));
        Stereo alone (kLength);
        tank.run (in.left.data(), in.right.data(), alone.left.data(), alone.right.data(), kLength);

        const auto gain = static_cast<float> (0.31622776601683794 * c.trim);
        for (auto& x : alone.left)
            x *= gain;
        for (auto& x : alone.right)
            x *= gain;
        EXPECT_EQ (firstDifference (r.out.left, alone.left), -1);
        EXPECT_EQ (firstDifference (r.out.right, alone.right), -1);
        EXPECT_GT (peak (alone.left), 1.0e-3); // the comparison is not between two silences
    }
}

// Single-sample calls read the dry gain straight off the meter: after a change of mix it glides as a one-pole
// with an 8 ms time constant and lands on exactly 0 once it is gone.
TEST (Chain, MixChangeGlidesWithAnEightMillisecondTimeConstant)
{
    auto chain = preparedChain (inMode (0.0f, 0.0f));
    const ChainParams toWet = inMode (0.0f, 100.0f);
    std::vector<double> dryGain;
    for (int i = 0; i < 9600; ++i)
    {
        float left = 1.0f, right = 1.0f;
        Readout readout;
        chain->process (&left, &right, &right, 1, toWet, readout, nullptr, nullptr);
        dryGain.push_back (readout.peakDry);
    }

    EXPECT_LT (dryGain[0], 1.0);
    EXPECT_TRUE (std::is_sorted (dryGain.rbegin(), dryGain.rend()));
    EXPECT_NEAR (dryGain[383], std::exp (-1.0), 0.002); // 384 samples: one time constant at 48 kHz
    EXPECT_NEAR (dryGain[1151], std::exp (-3.0), 0.001);
    EXPECT_EQ (dryGain.back(), 0.0);
}

//==============================================================================
// Meters and taps

TEST (Chain, EmptyCallReportsRestValuesAndTheActiveEngine)
{
    struct Case
    {
        float mode, variant;
        int engine;
    };
    constexpr Case kCases[] = { { 0.0f, 3.0f, 3 }, { 2.0f, 3.0f, 5 }, { 7.0f, 3.0f, 6 }, { 0.0f, -2.0f, 0 } };
    auto chain = preparedChain ({});
    for (const auto& c : kCases)
    {
        ChainParams p;
        p.mode = c.mode;
        p.variant = c.variant;
        Readout readout;
        readout.peakDry = readout.energyWet = 5.0;
        readout.deessGr = -9.0f;
        float sample = 0.5f;
        chain->process (&sample, &sample, &sample, 0, p, readout, nullptr, nullptr);

        EXPECT_EQ (sample, 0.5f);
        EXPECT_EQ (readout.peakDry, 0.0);
        EXPECT_EQ (readout.peakWet, 0.0);
        EXPECT_EQ (readout.energyDry, 0.0);
        EXPECT_EQ (readout.energyWet, 0.0);
        EXPECT_EQ (readout.duckGr, 0.0f);
        EXPECT_EQ (readout.duckKey, -120.0f);
        EXPECT_EQ (readout.deessGr, 0.0f);
        EXPECT_EQ (readout.deessLevel, -120.0f);
        EXPECT_EQ (readout.engine, c.engine);
    }
}

// One call spanning several internal blocks meters all of them: the loudest sample sits in the last block.
TEST (Chain, MetersSpanTheWholeCall)
{
    constexpr int kLength = 600;
    Stereo in = noiseBurst (kLength, kLength, 0.25f);
    in.right[590] = -0.9f;
    ChainParams p = inMode (0.0f, 0.0f); // all dry: the wet side is exactly silent
    p.duck = 100.0f;
    p.duckon = 1.0f;
    auto chain = preparedChain (p);
    chain->duckEnabled = 1;

    Stereo io = in;
    Readout readout;
    chain->process (io.left.data(), io.right.data(), io.right.data(), kLength, p, readout, nullptr, nullptr);

    EXPECT_EQ (readout.peakDry, 0.9f);
    const double dryEnergy = energy (in.left) + energy (in.right);
    EXPECT_NEAR (readout.energyDry, dryEnergy, 1.0e-12 * dryEnergy); // summed in another order
    EXPECT_EQ (readout.peakWet, 0.0);
    EXPECT_EQ (readout.energyWet, 0.0);
    EXPECT_EQ (readout.duckGr, 0.0f); // there is no ducking stage, whatever the switches say
    EXPECT_EQ (readout.duckKey, -120.0f);
    EXPECT_EQ (readout.engine, 3);
}

// The taps carry the output minus the dry part as mid and side, and the wet meters measure the same signal.
TEST (Chain, WetTapsAndMetersCarryTheOutputMinusTheDryPart)
{
    constexpr int kLength = 4800;
    const Stereo in = noiseBurst (kLength, kLength, 0.5f);
    const ChainParams p = inMode (2.0f, 50.0f); // dry gain 1
    auto chain = preparedChain (p);
    Rendered r{ in, std::vector<float> (kLength), std::vector<float> (kLength), Readout{} };
    chain->process (r.out.left.data(), r.out.right.data(), r.out.right.data(), kLength, p, r.last, r.mid.data(),
                    r.side.data());

    double wetEnergy = 0.0;
    for (size_t k = 0; k < kLength; ++k)
    {
        const double eL = static_cast<double> (r.out.left[k]) - in.left[k];
        const double eR = static_cast<double> (r.out.right[k]) - in.right[k];
        ASSERT_EQ (r.mid[k], static_cast<float> ((eL + eR) * 0.5)) << "sample " << k;
        ASSERT_EQ (r.side[k], static_cast<float> ((eL - eR) * 0.5)) << "sample " << k;
        wetEnergy += eL * eL + eR * eR;
    }
    EXPECT_DOUBLE_EQ (r.last.energyWet, wetEnergy);
    EXPECT_GT (r.last.peakWet, 0.0);
}

TEST (Chain, NullRightOutputAndTapsAreSkipped)
{
    constexpr int kLength = 1000;
    const Stereo in = noiseBurst (kLength, 500);
    const ChainParams p;
    auto reference = preparedChain (p);
    const Rendered full = render (*reference, in, p);

    auto chain = preparedChain (p);
    std::vector<float> left = in.left;
    const std::vector<float> right = in.right;
    Readout readout;
    chain->process (left.data(), nullptr, right.data(), kLength, p, readout, nullptr, nullptr);
    EXPECT_EQ (firstDifference (left, full.out.left), -1);
    EXPECT_EQ (firstDifference (right, in.right), -1);
}

//==============================================================================
// Sanitising and failures

TEST (Chain, NonFiniteSettingsBehaveAsTheirDefaults)
{
    constexpr int kLength = 4800;
    const Stereo in = noiseAndImpulses (kLength);
    const ChainParams nan = allFields (kNaN);
    const ChainParams inf = allFields (-kInf);

    auto reference = preparedChain ({});
    const Rendered expected = render (*reference, in, ChainParams{});

    auto chain = preparedChain ({});
    chain->reset (nan);
    expectSameBits (render (*chain, in, nan), expected);
    chain->reset (inf);
    expectSameBits (render (*chain, in, inf), expected);
}

TEST (Chain, NonFiniteInputSamplesCountAsSilence)
{
    constexpr int kLength = 2400;
    Stereo clean = noiseBurst (kLength, kLength);
    Stereo dirty = clean;
    for (int i : { 0, 17, 255, 256, 1300 })
    {
        clean.left[static_cast<size_t> (i)] = 0.0f;
        dirty.left[static_cast<size_t> (i)] = i % 2 == 0 ? kNaN : kInf;
        clean.right[static_cast<size_t> (i + 3)] = 0.0f;
        dirty.right[static_cast<size_t> (i + 3)] = -kInf;
    }
    const ChainParams p = inMode (2.0f, 50.0f);
    auto a = preparedChain (p);
    auto b = preparedChain (p);
    expectSameBits (render (*a, dirty, p), render (*b, clean, p));
}

// A finite but enormous input overflows inside the engine. The chain hears that engine as silence, resets it,
// and it then answers as a fresh one. The hall without modulation has no running random walks, so a fresh
// engine and a reset one answer the same.
TEST (Chain, EngineThatOverflowsIsSilencedAndRestarted)
{
    ChainParams p = inMode (1.0f);
    p.mod = 0.0f;
    auto chain = preparedChain (p);

    Stereo blast (72000);
    blast.left[0] = FLT_MAX;
    blast.right[0] = FLT_MAX;
    const Rendered poisoned = render (*chain, blast, p);
    for (const auto* channel : { &poisoned.out.left, &poisoned.out.right })
        EXPECT_TRUE (std::all_of (channel->begin(), channel->end(), [] (float x) { return std::isfinite (x); }));
    EXPECT_EQ (peak (poisoned.out.left, blast.size() - 4800), 0.0); // reset and fed silence: nothing left

    auto fresh = preparedChain (p);
    const Stereo click = impulse (9600);
    expectSameBits (render (*chain, click, p), render (*fresh, click, p));
}

//==============================================================================
// Modes and engines

// Every engine hears the input all the time: after a change from PLATE to HALL the hall plays the tail it
// has built from input that ended before the change, as a chain that was in HALL all along does.
TEST (Chain, NewModeBringsTheTailItsEngineHasBeenBuilding)
{
    constexpr int kSwitch = 9600;
    constexpr int kLength = 28800;
    const Stereo in = noiseBurst (kLength, 4800);
    const ChainParams plate = inMode (0.0f), hall = inMode (1.0f);

    auto switching = preparedChain (plate);
    const Rendered r = render (*switching, in, { { 0, plate }, { kSwitch, hall } });
    auto hallAll = preparedChain (hall);
    const Rendered h = render (*hallAll, in, hall);
    auto plateAll = preparedChain (plate);
    const Rendered q = render (*plateAll, in, plate);

    // Just after the change the old engine still dominates; 0.25 s later only the new one is heard. A float
    // one-pole with an 8 ms coefficient stalls about 2e-5 short of a non-zero target, hence the tolerance.
    const int settled = kSwitch + 12000;
    const double hallPeak = peak (h.out.left, settled);
    EXPECT_GT (hallPeak, 1.0e-3);
    EXPECT_NEAR (r.out.left[kSwitch], q.out.left[kSwitch], 0.01 * peak (q.out.left, kSwitch, kSwitch + 480));
    for (int i = settled; i < kLength; ++i)
        ASSERT_NEAR (r.out.left[static_cast<size_t> (i)], h.out.left[static_cast<size_t> (i)], 1.0e-4 * hallPeak)
            << "sample " << i;
}

// Solo runs the active engine alone: it sounds as in a full chain, and an engine switched in while soloed has
// heard nothing, so after a change of mode there is silence, not a stale block of the old engine.
TEST (Chain, SoloRunsOnlyTheActiveEngine)
{
    constexpr int kSwitch = 9600;
    constexpr int kLength = 14400;
    const Stereo in = noiseBurst (kLength, 4800);
    const ChainParams plate = inMode (0.0f), room = inMode (3.0f);

    auto full = preparedChain (plate);
    auto solo = preparedChain (plate);
    solo->solo = 1;
    const Rendered a = render (*full, in, { { 0, plate }, { kSwitch, room } });
    const Rendered b = render (*solo, in, { { 0, plate }, { kSwitch, room } });

    const std::vector<float> before (a.out.left.begin(), a.out.left.begin() + kSwitch);
    EXPECT_EQ (firstDifference (before, std::vector<float> (b.out.left.begin(), b.out.left.begin() + kSwitch)), -1);
    EXPECT_GT (peak (a.out.left, kSwitch), 1.0e-3);
    EXPECT_EQ (peak (b.out.left, kSwitch), 0.0);
}

//==============================================================================
// Width and mono bass

TEST (Chain, ZeroWidthFoldsToMonoThreeDecibelsUp)
{
    constexpr int kLength = 9600;
    const Stereo in = noiseBurst (kLength, 2400);
    const ChainParams full = inMode (0.0f);
    const ChainParams mono = with (&ChainParams::width, 0.0f, full);
    auto a = preparedChain (full);
    auto b = preparedChain (mono);
    const Rendered wide = render (*a, in, full);
    const Rendered folded = render (*b, in, mono);

    EXPECT_EQ (peak (folded.side), 0.0);
    EXPECT_GT (peak (wide.side), 1.0e-3);
    for (size_t k = 0; k < kLength; ++k)
        ASSERT_NEAR (folded.mid[k], std::sqrt (2.0) * wide.mid[k], 1.0e-6) << "sample " << k;
}

TEST (Chain, WidthAboveFullIsFull)
{
    constexpr int kLength = 4800;
    const Stereo in = noiseBurst (kLength, 2400);
    const ChainParams full = inMode (2.0f);
    auto a = preparedChain (full);
    const Rendered expected = render (*a, in, full);

    auto b = preparedChain (full);
    expectSameBits (render (*b, in, with (&ChainParams::width, 150.0f, full)), expected);
    auto c = preparedChain (with (&ChainParams::width, 1.0e30f, full));
    expectSameBits (render (*c, in, full), expected);
}

// The width law assumes each engine's own correlation between its sides, so narrowing keeps the reverb as
// loud in every mode; without the normalisation a fold to mono would lose up to 3 dB.
TEST (Chain, NarrowingKeepsTheLoudnessOfEveryMode)
{
    constexpr int kLength = 24000;
    const Stereo in = noiseBurst (kLength, 4800);
    for (int mode = 0; mode < 4; ++mode)
    {
        const ChainParams full = inMode (static_cast<float> (mode));
        auto chain = preparedChain (full);
        const double reference = render (*chain, in, full, { kLength }).last.energyWet;
        for (float width : { 50.0f, 0.0f })
        {
            SCOPED_TRACE (std::string (kModeNames[mode]) + " at width " + std::to_string (width));
            const ChainParams narrow = with (&ChainParams::width, width, full);
            chain->reset (narrow);
            EXPECT_NEAR (db (render (*chain, in, narrow, { kLength }).last.energyWet / reference), 0.0, 0.5);
        }
    }
}

TEST (Chain, WidthChangeGlidesThenSettlesExactly)
{
    constexpr int kSwitch = 4800;
    const Stereo in = noiseBurst (kSwitch + 9600, kSwitch + 9600);
    const ChainParams wide = inMode (0.0f);
    auto chain = preparedChain (wide);
    const Rendered r = render (*chain, in, { { 0, wide }, { kSwitch, with (&ChainParams::width, 0.0f, wide) } });

    const double before = energy (r.side, kSwitch - 96, kSwitch);
    EXPECT_GT (energy (r.side, kSwitch, kSwitch + 96), 0.5 * before); // 2 ms in: still mostly wide
    EXPECT_EQ (peak (r.side, kSwitch + 4800), 0.0);                   // 100 ms in: exactly mono
}

// With mono bass on, the wet side below the corner is gone and the width law lifts the low mid by 3 dB, as for
// sides of equal power without correlation; above the corner the side is untouched.
TEST (Chain, MonoBassFoldsTheLowSideAndLiftsTheLowMid)
{
    constexpr int kLength = 48000;
    const Stereo in = noiseBurst (kLength, 24000);
    ChainParams off = inMode (1.0f);
    off.cuton = 0.0f;
    off.monobass = 400.0f;
    const ChainParams on = with (&ChainParams::monoon, 1.0f, off);

    using Svf = eq::BasicSvf<core::SystemMath>;
    const auto band = [] (const std::vector<float>& x, eq::FilterType type, double hz)
    {
        Svf a, b;
        for (Svf* s : { &a, &b })
        {
            s->prepare (kRate, 1);
            s->setParams (type, hz, 0.7071067811865476, 0.0);
        }
        std::vector<float> y (x.size());
        for (size_t k = 0; k < x.size(); ++k)
            y[k] = b.processSample (0, a.processSample (0, x[k]));
        return energy (y, 9600); // past the ramps
    };

    auto a = preparedChain (off);
    auto b = preparedChain (on);
    const Rendered wide = render (*a, in, off);
    const Rendered mono = render (*b, in, on);

    const double lowSide =
        band (mono.side, eq::FilterType::LowPass, 80.0) / band (wide.side, eq::FilterType::LowPass, 80.0);
    EXPECT_LT (db (lowSide), -20.0);
    const double lowMid =
        band (mono.mid, eq::FilterType::LowPass, 80.0) / band (wide.mid, eq::FilterType::LowPass, 80.0);
    EXPECT_NEAR (db (lowMid), 3.01, 0.2);
    EXPECT_NEAR (
        db (band (mono.side, eq::FilterType::HighPass, 4000.0) / band (wide.side, eq::FilterType::HighPass, 4000.0)),
        0.0, 0.2);
}

//==============================================================================
// De-esser

// The send is the mono sum the engines would form themselves, so a de-esser that never cuts changes nothing.
TEST (Chain, DeEsserThatNeverCutsLeavesTheReverbUnchanged)
{
    constexpr int kLength = 9600;
    const Stereo in = noiseBurst (kLength, kLength, 0.02f);
    const ChainParams off = inMode (0.0f, 50.0f);
    ChainParams on = with (&ChainParams::deesson, 1.0f, off);
    on.deessthr = 0.0f;
    auto a = preparedChain (off);
    auto b = preparedChain (on);
    const Rendered plain = render (*a, in, off);
    const Rendered idle = render (*b, in, on);
    expectSameBits (idle, plain);
    EXPECT_EQ (idle.last.deessGr, 0.0f);
    EXPECT_GT (idle.last.deessLevel, -120.0f);
}

// Loud sibilance is cut and metered. Switched off, the de-esser stays in the send until its cut has released,
// and only then hands the engines the stereo input again.
TEST (Chain, DeEsserCutsAndReleasesBeforeLettingGo)
{
    constexpr int kBlock = 480;
    const Stereo in = noiseBurst (kBlock, kBlock, 0.8f);
    ChainParams on = inMode (0.0f, 50.0f);
    on.deesson = 1.0f;
    on.deessthr = -50.0f;
    auto chain = preparedChain (on);
    EXPECT_EQ (chain->deessRunning, 1);

    Readout readout;
    for (int b = 0; b < 20; ++b)
    {
        Stereo io = in;
        chain->process (io.left.data(), io.right.data(), io.right.data(), kBlock, on, readout, nullptr, nullptr);
    }
    EXPECT_LT (readout.deessGr, -6.0f);
    EXPECT_GT (readout.deessLevel, -50.0f);

    const ChainParams off = with (&ChainParams::deesson, 0.0f, on);
    std::vector<float> cuts;
    while (chain->deessRunning != 0 && cuts.size() < 400)
    {
        Stereo io = in;
        chain->process (io.left.data(), io.right.data(), io.right.data(), kBlock, off, readout, nullptr, nullptr);
        cuts.push_back (readout.deessGr);
    }
    ASSERT_GT (cuts.size(), 3u); // the release takes time: 80 ms per 8.7 dB
    EXPECT_LT (cuts.size(), 100u);
    EXPECT_TRUE (std::is_sorted (cuts.begin(), cuts.end()));

    Stereo io = in;
    chain->process (io.left.data(), io.right.data(), io.right.data(), kBlock, off, readout, nullptr, nullptr);
    EXPECT_EQ (readout.deessGr, 0.0f);
    EXPECT_EQ (readout.deessLevel, -120.0f);
}

//==============================================================================
// Reproducibility and the real-time path

namespace
{
// Every stage at work and every kind of change: modes, width, mono bass, de-esser, filters, bass.
std::vector<Segment> busySchedule()
{
    ChainParams a;
    ChainParams b = inMode (1.0f, 60.0f);
    b.width = 50.0f;
    b.monoon = 1.0f;
    ChainParams c = b;
    c.deesson = 1.0f;
    c.deessthr = -50.0f;
    c.lpfon = 1.0f;
    c.lpfslope = 2.0f;
    c.monobass = 300.0f;
    ChainParams d = c;
    d.mode = 2.0f;
    d.bass = 2.0f;
    d.cutslope = 2.0f;
    d.width = 100.0f;
    ChainParams e; // ends with the width split running, so a reset has something to clear
    e.variant = 1.0f;
    e.mix = 100.0f;
    e.monoon = 1.0f;
    e.width = 70.0f;
    return { { 0, a }, { 4800, b }, { 9600, c }, { 14400, d }, { 19200, e } };
}
} // namespace

TEST (Chain, RepeatsItselfBitForBitAfterResetAcrossInstancesAndBlockSizes)
{
    constexpr int kLength = 28800;
    const Stereo in = noiseAndImpulses (kLength);
    const auto schedule = busySchedule();

    auto chain = preparedChain (schedule[0].params);
    const Rendered first = render (*chain, in, schedule);
    EXPECT_GT (peak (first.side), 1.0e-3);

    chain->reset (schedule[0].params);
    {
        SCOPED_TRACE ("after reset");
        expectSameBits (render (*chain, in, schedule), first);
    }

    const std::vector<std::vector<int>> patterns = { { 1 }, { 7, 300, 64 }, { 256 }, { 4096 }, { 13, 1000, 44 } };
    for (const auto& blocks : patterns)
    {
        SCOPED_TRACE ("another instance, first block " + std::to_string (blocks[0]));
        auto other = preparedChain (schedule[0].params);
        expectSameBits (render (*other, in, schedule, blocks), first);
    }
}

TEST (Chain, ProcessAndResetAllocateAndLockNothing)
{
    constexpr int kLength = 24000;
    const Stereo in = noiseAndImpulses (kLength);
    const auto schedule = busySchedule();
    auto chain = preparedChain (schedule[0].params);
    Rendered r{ in, std::vector<float> (kLength), std::vector<float> (kLength), Readout{} };

    testing_support::RealtimeGuard guard;
    size_t segment = 0;
    for (int o = 0; o < kLength; o += 480)
    {
        while (segment + 1 < schedule.size() && schedule[segment + 1].start <= o)
            ++segment;
        chain->process (r.out.left.data() + o, r.out.right.data() + o, r.out.right.data() + o, 480,
                        schedule[segment].params, r.last, r.mid.data() + o, r.side.data() + o);
    }
    chain->reset (schedule[2].params);
    chain->process (r.out.left.data(), r.out.right.data(), r.out.right.data(), 480, schedule[2].params, r.last, nullptr,
                    nullptr);
    chain->solo = 1; // the engines that sit out take over the stages they shared
    chain->process (r.out.left.data(), r.out.right.data(), r.out.right.data(), 480, schedule[2].params, r.last, nullptr,
                    nullptr);
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}

TEST (Chain, UnpreparedChainIgnoresResetAndProcess)
{
    Chain chain;
    chain.reset ({});
    float left = 0.25f, right = -0.25f, out = 7.0f;
    Readout readout;
    readout.peakDry = 3.0;
    chain.process (&left, &out, &right, 1, inMode (1.0f), readout, nullptr, nullptr);
    EXPECT_EQ (left, 0.25f);
    EXPECT_EQ (out, 7.0f);
    EXPECT_EQ (readout.peakDry, 0.0);
    EXPECT_EQ (readout.engine, 4);
}

//==============================================================================
// Extreme settings

namespace
{
struct FieldSweep
{
    const char* name;
    float ChainParams::*field;
    std::vector<float> values; // across and beyond the range
};

const std::vector<FieldSweep>& fieldSweeps()
{
    static const std::vector<FieldSweep> sweeps = {
        { "mode", &ChainParams::mode, { -1.0e30f, -3.0f, 50.0f, 1.0e30f } },
        { "variant", &ChainParams::variant, { -5.0f, 0.0f, 1.0f, 2.0f, 99.0f } },
        { "decay", &ChainParams::decay, { -1.0f, 0.0f, 0.25f, 10.0f, 1.0e30f } },
        { "predelay", &ChainParams::predelay, { -50.0f, 0.0f, 100.0f, 1.0e30f } },
        { "tone", &ChainParams::tone, { -1.0f, 0.0f, 1000.0f, 20000.0f, 1.0e30f } },
        { "density", &ChainParams::density, { -100.0f, 0.0f, 125.0f, 1.0e30f } },
        { "mod", &ChainParams::mod, { -100.0f, 0.0f, 200.0f, 1.0e30f } },
        { "lowcut", &ChainParams::lowcut, { -1.0f, 0.0f, 20.0f, 1000.0f, 1.0e30f } },
        { "mix", &ChainParams::mix, { -50.0f, 0.0f, 100.0f, 1.0e30f } },
        { "lpf", &ChainParams::lpf, { -1.0f, 0.0f, 500.0f, 20000.0f, 1.0e30f } },
        { "lpfslope", &ChainParams::lpfslope, { -5.0f, 2.0f, 99.0f } },
        { "cutslope", &ChainParams::cutslope, { -5.0f, 0.0f, 2.0f, 99.0f } },
        { "bass", &ChainParams::bass, { -1.0f, 0.0f, 0.5f, 2.0f, 1.0e30f } },
        { "cuton", &ChainParams::cuton, { -1.0f, 0.0f, 1.0e30f } },
        { "lpfon", &ChainParams::lpfon, { -1.0f, 1.0f, 1.0e30f } },
        { "width", &ChainParams::width, { -1.0e30f, -50.0f, 0.0f, 50.0f, 1.0e30f } },
        { "duck", &ChainParams::duck, { -1.0e30f, 1.0e30f } },
        { "monoon", &ChainParams::monoon, { -1.0f, 1.0f, 1.0e30f } },
        { "monobass", &ChainParams::monobass, { -1.0f, 0.0f, 20.0f, 1000.0f, 1.0e30f } },
        { "deesson", &ChainParams::deesson, { -1.0f, 1.0f, 1.0e30f } },
        { "deesslo", &ChainParams::deesslo, { -1.0f, 0.0f, 16000.0f, 1.0e30f } },
        { "deesshi", &ChainParams::deesshi, { -1.0f, 0.0f, 20000.0f, 1.0e30f } },
        { "deessthr", &ChainParams::deessthr, { -1.0e30f, -60.0f, 0.0f, 1.0e30f } },
        { "deessrange", &ChainParams::deessrange, { -1.0e30f, 0.0f, 24.0f, 1.0e30f } },
        { "duckon", &ChainParams::duckon, { -1.0f, 1.0e30f } },
    };
    return sweeps;
}

// A record with every field at its most demanding end at once, and one with every field at its lowest.
ChainParams allHigh (float mode)
{
    ChainParams p = inMode (mode, 100.0f);
    p.decay = 1.0e30f;
    p.predelay = 0.0f;
    p.tone = 1.0e30f;
    p.density = 1.0e30f;
    p.mod = 1.0e30f;
    p.lowcut = 0.0f;
    p.lpfon = 1.0f;
    p.lpf = 1.0e30f;
    p.lpfslope = 99.0f;
    p.cutslope = 99.0f;
    p.bass = 1.0e30f;
    p.monoon = 1.0f;
    p.monobass = 1.0e30f;
    p.deesson = 1.0f;
    p.deessthr = -1.0e30f;
    p.deessrange = 1.0e30f;
    p.width = 0.0f;
    return p;
}

ChainParams allLow (float mode)
{
    ChainParams p = allFields (-1.0e30f);
    p.mode = mode;
    p.mix = 100.0f;
    return p;
}
} // namespace

// Every mode with each field across and beyond its range, switched to from a running chain and adopted by
// reset: the output stays finite and well below what could hurt (the input peaks at 1). Only the active engine
// is heard, so the sweep solos it; the variant sweep reaches the plates that PLATE does not play by default.
TEST (Chain, EveryModeStaysFiniteAndBoundedAtEveryExtremeSetting)
{
    constexpr int kLength = 4096;
    constexpr double kBound = 8.0;
    Stereo in = noiseBurst (kLength, kLength, 0.5f);
    for (int i = 0; i < kLength; i += 1024)
    {
        in.left[static_cast<size_t> (i)] = 1.0f;
        in.right[static_cast<size_t> (i)] = 1.0f;
    }

    auto chain = preparedChain ({});
    chain->solo = 1;
    const auto check = [&] (const ChainParams& p, const std::string& name)
    {
        SCOPED_TRACE (name);
        const Rendered switched = render (*chain, in, { { 0, inMode (p.mode, 50.0f) }, { 512, p } }, { 256 });
        chain->reset (p);
        const Rendered adopted = render (*chain, in, p, { 256 });
        for (const Rendered* r : { &switched, &adopted })
            for (const auto* channel : { &r->out.left, &r->out.right, &r->mid, &r->side })
                for (float x : *channel)
                    ASSERT_TRUE (std::isfinite (x) && std::abs (x) < kBound) << x;
    };

    for (int mode = 0; mode < 4; ++mode)
    {
        const auto m = static_cast<float> (mode);
        check (allHigh (m), "mode " + std::to_string (mode) + " all high");
        check (allLow (m), "mode " + std::to_string (mode) + " all low");
        for (const auto& sweep : fieldSweeps())
            for (float value : sweep.values)
                check (with (sweep.field, value, inMode (m, 100.0f)),
                       "mode " + std::to_string (mode) + " " + sweep.name + " " + std::to_string (value));
    }
}

//==============================================================================
// Pinned output: the chain's exact output for a set of renders that reach every engine and stage. A change
// that is meant to compute the same samples differently must keep every hash.

namespace
{
std::uint64_t hashOf (const Rendered& r)
{
    std::uint64_t h = testing_support::kBitHashStart;
    for (const auto* channel : { &r.out.left, &r.out.right, &r.mid, &r.side })
        h = testing_support::bitHash (*channel, h);
    return h;
}

// The four plate variants, then hall, ambience and room: one record for each engine.
ChainParams forEngine (int engine)
{
    ChainParams p = inMode (engine < 4 ? 0.0f : static_cast<float> (engine - 3), 50.0f);
    if (engine < 4)
        p.variant = static_cast<float> (engine);
    return p;
}

// 0.6 s: noise with impulses for the first 0.2 s, then the tail.
Stereo pinInput (double sampleRate)
{
    const int n = static_cast<int> (0.6 * sampleRate);
    Stereo s = noiseBurst (n, n / 3, 0.25f);
    for (int i = 0; i < n / 3; i += 4800)
    {
        s.left[static_cast<size_t> (i)] = 1.0f;
        s.right[static_cast<size_t> (i)] = -1.0f;
    }
    return s;
}

struct PinCase
{
    std::string name;
    double sampleRate;
    std::vector<int> blocks;
    std::vector<Segment> schedule;
    int soloFrom; // sample from which the chain is soloed, or -1
    int blastAt;  // sample that carries FLT_MAX on both channels, or -1
};

std::vector<PinCase> pinCases()
{
    std::vector<PinCase> cases;
    for (int engine = 0; engine < kEngineCount; ++engine)
    {
        const std::string e = "engine " + std::to_string (engine);
        const ChainParams p = forEngine (engine);
        cases.push_back ({ e + " 48k", 48000.0, { 64 }, { { 0, p } }, -1, -1 });
        cases.push_back ({ e + " heavy 48k", 48000.0, { 64 }, { { 0, testing_support::heavySettings (p) } }, -1, -1 });
        cases.push_back (
            { e + " heavy 44.1k by 1", 44100.0, { 1 }, { { 0, testing_support::heavySettings (p) } }, -1, -1 });
        cases.push_back ({ e + " 96k by 4096", 96000.0, { 4096 }, { { 0, p } }, -1, -1 });
        cases.push_back (
            { e + " heavy 96k by 4096", 96000.0, { 4096 }, { { 0, testing_support::heavySettings (p) } }, -1, -1 });
    }

    // Mid-tail mode changes bring in engines that have run beside the heard one all along.
    const std::vector<Segment> modes = {
        { 0, forEngine (3) }, { 12000, forEngine (4) }, { 16800, forEngine (5) }, { 21600, forEngine (6) }
    };
    cases.push_back ({ "mode switch mid-tail", 48000.0, { 64 }, modes, -1, -1 });
    cases.push_back ({ "solo with a mode switch", 48000.0, { 64 }, modes, 0, -1 });
    cases.push_back ({ "solo from mid-stream, then a mode switch", 48000.0, { 64 }, modes, 9600, -1 });
    cases.push_back ({ "busy schedule", 48000.0, { 7, 300, 64 }, busySchedule(), -1, -1 });

    // Every engine overflows at its own time and restarts while the others go on; afterwards each is heard.
    std::vector<Segment> blast = modes;
    for (auto& segment : blast)
        segment.params.mod = 150.0f;
    cases.push_back ({ "engines reset after an overflow", 48000.0, { 64 }, blast, -1, 2400 });
    for (auto& segment : blast)
        segment.params.cutslope = 0.0f; // the 6 dB high pass keeps a non-finite state once it has one
    cases.push_back ({ "engines reset after an overflow, 6 dB low cut", 48000.0, { 64 }, blast, -1, 2400 });
    return cases;
}

struct PinnedHash
{
    const char* name;
    std::uint64_t hash;
};

const PinnedHash kPinnedHashes[] = {
    { "engine 0 48k", 0xde78048742e575abu },
    { "engine 0 heavy 48k", 0xa7fa3ac2ff9b344bu },
    { "engine 0 heavy 44.1k by 1", 0x276cd440d8f2abbdu },
    { "engine 0 96k by 4096", 0x6c45a2b4c41d7f58u },
    { "engine 0 heavy 96k by 4096", 0x8edfcecca1277745u },
    { "engine 1 48k", 0x2aee4aaacb6b43b1u },
    { "engine 1 heavy 48k", 0x9167f7ec8a7d50a2u },
    { "engine 1 heavy 44.1k by 1", 0xed913c2b4c8507cbu },
    { "engine 1 96k by 4096", 0xf978a00d151d4036u },
    { "engine 1 heavy 96k by 4096", 0xa94de31a1a3e47fu },
    { "engine 2 48k", 0x7b0bf3bb379ec01fu },
    { "engine 2 heavy 48k", 0xe7dfb0570e69691u },
    { "engine 2 heavy 44.1k by 1", 0x4748d548d31221e8u },
    { "engine 2 96k by 4096", 0x36431c82851d1fb1u },
    { "engine 2 heavy 96k by 4096", 0x4b18837e138c378eu },
    { "engine 3 48k", 0xebd14a736bdc4d40u },
    { "engine 3 heavy 48k", 0x3386fba1aa9e6b2bu },
    { "engine 3 heavy 44.1k by 1", 0x9cc3bb94713b596fu },
    { "engine 3 96k by 4096", 0x3afa192d69543e56u },
    { "engine 3 heavy 96k by 4096", 0xc174757437d60a6bu },
    { "engine 4 48k", 0x790620a1b998e485u },
    { "engine 4 heavy 48k", 0x872924b35da78135u },
    { "engine 4 heavy 44.1k by 1", 0x64b89cb9b17cc77au },
    { "engine 4 96k by 4096", 0xd48f0a0f5b3a1479u },
    { "engine 4 heavy 96k by 4096", 0x19c6d1306210dcc7u },
    { "engine 5 48k", 0x664e218e7f979530u },
    { "engine 5 heavy 48k", 0xc98b981de7fd8637u },
    { "engine 5 heavy 44.1k by 1", 0x6dcdb0fd0b5e7032u },
    { "engine 5 96k by 4096", 0x412c5bbaa3da8fcdu },
    { "engine 5 heavy 96k by 4096", 0xd5a44a981862577eu },
    { "engine 6 48k", 0x79c82cf9307f643au },
    { "engine 6 heavy 48k", 0x6f16773850bf9e6fu },
    { "engine 6 heavy 44.1k by 1", 0x2ecea5fc1d25eb37u },
    { "engine 6 96k by 4096", 0x86e8a80946c76e32u },
    { "engine 6 heavy 96k by 4096", 0xdb2dfa37dd12e5c3u },
    { "mode switch mid-tail", 0x18b3a8b731b02703u },
    { "solo with a mode switch", 0x53c9ff64a37bef60u },
    { "solo from mid-stream, then a mode switch", 0xbfd4cc60ab31c9b7u },
    { "busy schedule", 0xa0da61aa1fd6baeeu },
    { "engines reset after an overflow", 0xe2d2e58d42dcc442u },
    { "engines reset after an overflow, 6 dB low cut", 0xc3b125b668ee099eu },
};
} // namespace

TEST (Chain, OutputIsPinnedBitForBit)
{
    for (const auto& c : pinCases())
    {
        SCOPED_TRACE (c.name);
        Stereo in = pinInput (c.sampleRate);
        if (c.blastAt >= 0)
        {
            in.left[static_cast<size_t> (c.blastAt)] = FLT_MAX;
            in.right[static_cast<size_t> (c.blastAt)] = FLT_MAX;
        }
        auto chain = std::make_unique<Chain>();
        chain->solo = c.soloFrom == 0 ? 1 : 0;
        chain->prepare (c.sampleRate, c.schedule[0].params);
        std::uint64_t hash = 0;
        if (c.soloFrom <= 0)
        {
            hash = hashOf (render (*chain, in, c.schedule, c.blocks));
        }
        else
        {
            // Rendered in two parts, the chain soloed between them.
            const auto part = [&] (int from, int to)
            {
                Stereo slice (to - from);
                std::copy (in.left.begin() + from, in.left.begin() + to, slice.left.begin());
                std::copy (in.right.begin() + from, in.right.begin() + to, slice.right.begin());
                std::vector<Segment> schedule;
                for (const auto& segment : c.schedule)
                    schedule.push_back ({ std::max (0, segment.start - from), segment.params });
                return render (*chain, slice, schedule, c.blocks);
            };
            Rendered whole = part (0, c.soloFrom);
            chain->solo = 1;
            const Rendered rest = part (c.soloFrom, in.size());
            for (auto [to, from] :
                 { std::pair (&whole.out.left, &rest.out.left), std::pair (&whole.out.right, &rest.out.right),
                   std::pair (&whole.mid, &rest.mid), std::pair (&whole.side, &rest.side) })
                to->insert (to->end(), from->begin(), from->end());
            hash = hashOf (whole);
        }

        const auto* pinned = std::find_if (std::begin (kPinnedHashes), std::end (kPinnedHashes),
                                           [&] (const PinnedHash& h) { return c.name == h.name; });
        if (pinned == std::end (kPinnedHashes))
            ADD_FAILURE() << "not pinned yet: { \"" << c.name << "\", 0x" << std::hex << hash << "u },";
        else
            EXPECT_EQ (hash, pinned->hash) << "0x" << std::hex << hash;
    }
}
} // namespace vendrel::space::reverb
