#include "dsp/space/reverb/Chain.h"

#include "dsp/space/engines/PrepareEngine.h"
#include "dsp/space/reverb/KnobTone.h"
#include "dsp/space/reverb/LoopCoefficient.h"
#include "dsp/space/reverb/WidthLaw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace vendrel::space::reverb
{
namespace
{
constexpr double kWetFactor = 0.31622776601683794; // -10 dB: the engines' level against the dry at an even mix

// Levels each engine to the others at the same mix.
constexpr double kTrim[kEngineCount] = { 1.0080916093642955, 1.0092528860766845, 1.0315730794395113, 1.0327614057613974,
                                         0.9120108393559098, 0.7516228940182055, 0.7498942093324559 };

constexpr double kSmoothingSeconds = 0.008; // gains and width: quick enough for a mode change, slow enough not to click
constexpr float kGainSnap = 1.0e-7f;        // a fading gain below this is an engine that is gone
constexpr float kWidthSnap = 1.0e-4f;
constexpr int kCleanCycle = 64; // samples between clean-ups of the width split

constexpr float kForgottenKnobs = -1.0f;
constexpr float kForgottenDeEss[5] = { -1.0f, -1.0f, -1.0f, 1.0f, -1.0f }; // no record matches: the switch is 0 or 1

int dbPerOctave (float slopeField) noexcept
{
    static constexpr int kDbPerOctave[] = { 6, 12, 24 };
    return kDbPerOctave[slopeIndex (slopeField)];
}

// The low cut as the engines get it: switched off, it stays in at 20 Hz.
float lowCutOf (const ChainParams& p) noexcept
{
    return isOn (p.cuton) ? p.lowcut : 20.0f;
}

// The low-pass as the engines get it: 20000 Hz and above is off in the engines, so a switched-on one stays below.
float lowPassOf (const ChainParams& p) noexcept
{
    return isOn (p.lpfon) ? std::min (19999.0f, p.lpf) : 20000.0f;
}

// The dry/wet law: equal level at 50 %, the dry side falls above it and the wet side below it.
void gainTargets (const ChainParams& p, float* targets) noexcept
{
    const double t = std::clamp (p.mix / 100.0, 0.0, 1.0);
    targets[0] = static_cast<float> (t <= 0.5 ? 1.0 : (1.0 - t) / t);
    const double wet = kWetFactor * (t <= 0.5 ? t / (1.0 - t) : 1.0);
    const int active = activeEngine (p);
    for (int i = 0; i < kEngineCount; ++i)
        targets[i + 1] = i == active ? static_cast<float> (wet * kTrim[i]) : 0.0f;
}

// The width as a fraction, held to [0, 1]: the stage narrows, it never widens.
float widthOf (const ChainParams& p) noexcept
{
    return std::clamp (p.width / 100.0f, 0.0f, 1.0f);
}

// Two walks that step through the same values from the same state.
bool sameWalk (const engines::Wander& a, const engines::Wander& b) noexcept
{
    return a.seed == b.seed && a.sampleRate == b.sampleRate && a.minSeconds == b.minSeconds
           && a.spanSeconds == b.spanSeconds;
}

float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

// Branch-free, so it vectorises: it runs over every engine output of every block.
bool allFinite (const float* left, const float* right, int n) noexcept
{
    bool finite = true;
    for (int k = 0; k < n; ++k)
        finite &= (std::abs (left[k]) <= FLT_MAX) & (std::abs (right[k]) <= FLT_MAX);
    return finite;
}
} // namespace

Chain::Chain()
{
    std::fill (std::begin (knobCache), std::end (knobCache), kForgottenKnobs);
    std::copy (std::begin (kForgottenDeEss), std::end (kForgottenDeEss), std::begin (deessCache));
}

Chain::~Chain() = default; // buffers first, then the engines from 6 down to 0

void Chain::prepare (double newSampleRate, const ChainParams& p)
{
    sampleRate = newSampleRate;
    for (int i = 0; i < kEngineCount; ++i)
        engines::prepareEngine (engines[static_cast<size_t> (i)], i, sampleRate);

    // Engine 0 runs every walk a tank has (the plain plate just leaves its moving reads unused).
    front.prepare (sampleRate);
    frontFresh = true;
    for (std::size_t k = 0; k < walks.size(); ++k)
        walks[k] = engines[0].walk (static_cast<int> (k));
    for (int i = 0; i < kEngineCount; ++i)
    {
        walkMask[i] = 0;
        for (std::size_t k = 0; k < walks.size(); ++k)
            if (sameWalk (engines[static_cast<size_t> (i)].walk (static_cast<int> (k)), walks[k]))
                walkMask[i] |= 1u << k;
    }
    for (int i = 0; i < kEngineCount; ++i)
    {
        leaderOf[i] = -1;
        for (int j = 0; j < i && leaderOf[i] < 0; ++j)
            if (leaderOf[j] < 0 && engines[static_cast<size_t> (j)].hearsLike (engines[static_cast<size_t> (i)]))
                leaderOf[i] = j;
    }
    diffused.assign (static_cast<size_t> (kEngineCount * kBlock), 0.0f);
    fronted.assign (kBlock, 0.0f);
    walkValues.assign (walks.size() * kBlock, 0.0);

    for (auto* v : { &dryL, &dryR, &send })
        v->assign (kBlock, 0.0f);
    for (int i = 0; i < kEngineCount; ++i)
    {
        outL[static_cast<size_t> (i)].assign (kBlock, 0.0f);
        outR[static_cast<size_t> (i)].assign (kBlock, 0.0f);
    }

    monoBass.prepare (sampleRate, kBlock, 2);
    widthSplit.prepare (sampleRate, 1);
    widthSplit.setFrequency (widthSplit.getFrequency());
    deEsser.prepare (sampleRate, kBlock, 1);
    gainSmoothing = static_cast<float> (1.0 - std::exp (-1.0 / (kSmoothingSeconds * sampleRate)));

    prepared = true;
    // Sanitised here too: a non-finite width or mix adopted without smoothing would never leave the state.
    restart (sanitised (p));
}

void Chain::reset (const ChainParams& p) noexcept
{
    if (prepared)
        restart (sanitised (p));
}

void Chain::restart (const ChainParams& p) noexcept
{
    monoBass.setFrequency (p.monobass);
    monoBass.setLowWidth (isOn (p.monoon) ? 0.0f : 1.0f);
    monoBass.reset();

    clearWidthSplit();
    splitFrequency = -1.0f;
    splitDirty = false;
    flushCounter = 0;
    normWidth = normLowWidth = normRho = -1.0f;
    norm = lowNorm = 1.0f;

    std::copy (std::begin (kForgottenDeEss), std::end (kForgottenDeEss), std::begin (deessCache));
    applyDeEsser (p);
    deEsser.reset();
    deessRunning = isOn (p.deesson) ? 1 : 0;

    std::fill (std::begin (knobCache), std::end (knobCache), kForgottenKnobs);
    applyKnobs (p, true);

    for (auto& engine : engines)
        engine.reset();
    front.reset();
    for (auto& w : walks)
        w.restart();
    frontCounter = 0;
    std::fill (std::begin (joined), std::end (joined), true);
    for (int i = 0; i < kEngineCount; ++i)
        follows[i] = leaderOf[i] >= 0;

    gainTargets (p, gains);
    // Held to the range process() targets: an out-of-range width adopted here would otherwise be heard
    // while it glides back (a width of 1e30 would overflow the side).
    width = widthOf (p);
}

void Chain::applyKnobs (const ChainParams& p, bool force) noexcept
{
    const float inputs[] = { p.decay,      p.predelay,    p.tone,     p.density,  p.mod,
                             lowCutOf (p), lowPassOf (p), p.lpfslope, p.cutslope, p.bass };
    static_assert (std::size (inputs) == std::size (decltype (knobCache){}));

    if (! force && std::equal (std::begin (inputs), std::end (inputs), std::begin (knobCache)))
        return;
    std::copy (std::begin (inputs), std::end (inputs), std::begin (knobCache));

    for (int i = 0; i < kEngineCount; ++i)
        engines[static_cast<size_t> (i)].setKnobs (knobsOf (i, p), coeffOf (i, p));
    engines::Tank::setFront (front, knobsOf (0, p), frontFresh);
    frontFresh = false;
}

void Chain::applyDeEsser (const ChainParams& p) noexcept
{
    const bool on = isOn (p.deesson);
    if (on && deessRunning == 0)
    {
        deEsser.reset();
        deessRunning = 1;
    }

    const float inputs[] = { on ? 1.0f : 0.0f, p.deesslo, p.deesshi, p.deessthr, p.deessrange };
    static_assert (std::size (inputs) == std::size (decltype (deessCache){}));
    if (std::equal (std::begin (inputs), std::end (inputs), std::begin (deessCache)))
        return;
    std::copy (std::begin (inputs), std::end (inputs), std::begin (deessCache));

    const double lo = p.deesslo < 1000.0f ? 1000.0 : std::min (16000.0, static_cast<double> (p.deesslo));
    const double hi = std::clamp (std::max (1.15 * lo, static_cast<double> (p.deesshi)), 1150.0, 20000.0);

    deesser::DeEsserParams d;
    d.frequency = std::sqrt (lo * hi);
    d.q = std::clamp (d.frequency / (hi - lo), 0.3, 8.0);
    d.threshold = std::clamp (static_cast<double> (p.deessthr), -60.0, 0.0);
    d.ratio = 4.0;
    d.knee = 6.0;
    // Switched off it stays engaged with no range, so a running cut releases instead of jumping back.
    d.range = on ? std::clamp (static_cast<double> (p.deessrange), 0.0, 24.0) : 0.0;
    d.attackMs = 1.0;
    d.releaseMs = 80.0;
    deEsser.setParams (d);
}

double Chain::coeffOf (int engine, const ChainParams& p) noexcept
{
    return loopCoefficient (engine, p);
}

engines::Knobs Chain::knobsOf (int engine, const ChainParams& p) noexcept
{
    engines::Knobs knobs;
    knobs.predelay = p.predelay;
    knobs.lowCut = lowCutOf (p);
    knobs.tone = knobTone (engine, p.tone);
    knobs.density = p.density / 100.0;
    knobs.mod = p.mod / 100.0;
    knobs.cutSlope = dbPerOctave (p.cutslope);
    knobs.lowPass = lowPassOf (p);
    knobs.lowPassSlope = dbPerOctave (p.lpfslope);
    knobs.bass = p.bass;
    return knobs;
}

void Chain::process (float* leftInOut, float* rightOut, const float* rightIn, int n, const ChainParams& p,
                     Readout& readout, float* wetMid, float* wetSide) noexcept
{
    const ChainParams s = sanitised (p);
    const int active = activeEngine (s);
    if (! prepared)
    {
        readout = Readout{};
        readout.engine = active;
        return;
    }

    applyKnobs (s, false);
    float targets[kGains];
    gainTargets (s, targets);
    const float widthTarget = widthOf (s);
    monoBass.setFrequency (s.monobass);
    monoBass.setLowWidth (isOn (s.monoon) ? 0.0f : 1.0f);
    applyDeEsser (s);

    double peakDry = 0.0, peakWet = 0.0, energyDry = 0.0, energyWet = 0.0;
    float deessGr = 0.0f, deessLevel = -120.0f;

    for (int o = 0; o < n; o += kBlock)
    {
        const int m = std::min (kBlock, n - o);

        // Copied before anything of the block is written, so the caller may process in place.
        for (int k = 0; k < m; ++k)
        {
            dryL[static_cast<size_t> (k)] = finiteOrZero (leftInOut[o + k]);
            dryR[static_cast<size_t> (k)] = finiteOrZero (rightIn[o + k]);
        }

        const float* inL = dryL.data();
        const float* inR = dryR.data();
        if (deessRunning != 0)
        {
            for (int k = 0; k < m; ++k)
            {
                float* x = &send[static_cast<size_t> (k)];
                *x = finiteOrZero ((dryL[static_cast<size_t> (k)] + dryR[static_cast<size_t> (k)]) * 0.5f);
                deEsser.process (&x, 1, 1);
                deessLevel = std::max (deessLevel, deEsser.band.levelDb);
                deessGr = std::min (deessGr, deEsser.gainReductionDb);
            }
            if (! isOn (s.deesson) && deEsser.gainReductionDb > -0.01f)
                deessRunning = 0;
            inL = send.data();
            inR = send.data();
        }

        runEngines (active, inL, inR, m);

        for (int k = 0; k < m; ++k)
        {
            for (int j = 0; j < kGains; ++j)
            {
                gains[j] = gains[j] + gainSmoothing * (targets[j] - gains[j]);
                if (targets[j] == 0.0f && std::abs (gains[j]) < kGainSnap)
                    gains[j] = 0.0f;
            }

            const float nextWidth = width + gainSmoothing * (widthTarget - width);
            width = nextWidth == width || std::abs (widthTarget - nextWidth) < kWidthSnap ? widthTarget : nextWidth;

            const float dL = dryL[static_cast<size_t> (k)] * gains[0];
            const float dR = dryR[static_cast<size_t> (k)] * gains[0];
            const bool monoIdle = monoBass.lowWidth >= 1.0f && monoBass.splitRamp.current >= 1.0f;

            float wetL = 0.0f, wetR = 0.0f;
            if (monoIdle && width == 1.0f)
            {
                advanceMonoBass();
                for (int i = 0; i < kEngineCount; ++i)
                {
                    const float g = gains[i + 1];
                    if (g != 0.0f)
                    {
                        wetL += g * outL[static_cast<size_t> (i)][static_cast<size_t> (k)];
                        wetR += g * outR[static_cast<size_t> (i)][static_cast<size_t> (k)];
                    }
                }
            }
            else
            {
                float gainSum = 0.0f, rhoSum = 0.0f;
                for (int i = 0; i < kEngineCount; ++i)
                {
                    const float g = gains[i + 1];
                    if (g != 0.0f)
                    {
                        wetL += g * outL[static_cast<size_t> (i)][static_cast<size_t> (k)];
                        wetR += g * outR[static_cast<size_t> (i)][static_cast<size_t> (k)];
                        gainSum += g;
                        rhoSum += detail::kRho[i] * g;
                    }
                }

                if (monoIdle)
                {
                    advanceMonoBass();
                }
                else
                {
                    float* wet[] = { &wetL, &wetR };
                    monoBass.process (wet, 2, 1);
                }
                const float split = monoIdle ? 1.0f : monoBass.splitRamp.current;
                const float lowWidth = monoIdle ? 1.0f : monoBass.lowRamp.current;

                if (width != 1.0f || split != 1.0f)
                    widen (lowWidth, split, gainSum, rhoSum, wetL, wetR);
                if (split == 1.0f && splitDirty)
                {
                    clearWidthSplit();
                    splitDirty = false;
                }
            }

            const float outLeft = wetL + dL;
            const float outRight = wetR + dR;
            leftInOut[o + k] = outLeft;
            if (rightOut != nullptr)
                rightOut[o + k] = outRight;

            const double eL = static_cast<double> (outLeft) - dL;
            const double eR = static_cast<double> (outRight) - dR;
            if (wetMid != nullptr)
                wetMid[o + k] = static_cast<float> ((eL + eR) * 0.5);
            if (wetSide != nullptr)
                wetSide[o + k] = static_cast<float> ((eL - eR) * 0.5);

            if (flushCounter < kCleanCycle - 1)
            {
                ++flushCounter;
            }
            else
            {
                flushCounter = 0;
                if (splitDirty)
                    widthSplit.flushDenormals();
            }

            peakDry = std::max ({ peakDry, static_cast<double> (std::abs (dL)), static_cast<double> (std::abs (dR)) });
            peakWet = std::max ({ peakWet, std::abs (eL), std::abs (eR) });
            energyDry += static_cast<double> (dL) * dL + static_cast<double> (dR) * dR;
            energyWet += eL * eL + eR * eR;
        }
    }

    readout.peakDry = peakDry;
    readout.peakWet = peakWet;
    readout.energyDry = energyDry;
    readout.energyWet = energyWet;
    readout.duckGr = 0.0f;
    readout.duckKey = -120.0f;
    readout.deessGr = deessGr;
    readout.deessLevel = deessLevel;
    readout.engine = active;
}

// An engine in step with the shared stages (joined) takes them from the chain instead of running its own. It
// leaves them for good (until the next restart) when it is reset alone, starting from its own fresh stages, or
// when it sits out a soloed block, going on from a copy of the shared stages' state. A follower likewise takes
// its leader's diffused input while both are joined, and copies the leader's input stages when it leaves.
void Chain::runEngines (int active, const float* inL, const float* inR, int m) noexcept
{
    const auto runs = [&] (int i) { return solo == 0 || i == active; };
    for (int i = 0; i < kEngineCount; ++i)
    {
        if (follows[i] && ! (runs (i) && runs (leaderOf[i])))
        {
            engines[static_cast<size_t> (i)].adoptInput (engines[static_cast<size_t> (leaderOf[i])]);
            follows[i] = false;
        }
    }

    std::uint32_t takenWalks = 0;
    bool anyJoined = false;
    for (int i = 0; i < kEngineCount; ++i)
    {
        if (! runs (i) && joined[i])
        {
            engines[static_cast<size_t> (i)].adopt (front, walks.data(), walkMask[i]);
            joined[i] = false;
        }
        if (joined[i])
        {
            anyJoined = true;
            takenWalks |= walkMask[i];
        }
    }
    if (anyJoined)
    {
        front.run (inL, inR, fronted.data(), m, frontCounter);
        for (std::size_t k = 0; k < walks.size(); ++k)
            if ((takenWalks >> k & 1u) != 0)
                walks[k].fill (walkValues.data() + k * kBlock, m);
    }

    bool leaving[kEngineCount]{};
    for (int i = 0; i < kEngineCount; ++i)
    {
        float* left = outL[static_cast<size_t> (i)].data();
        float* right = outR[static_cast<size_t> (i)].data();
        if (! runs (i))
        {
            // A soloed chain never fades another engine in, but a stale block must not be heard if it does.
            std::fill (left, left + m, 0.0f);
            std::fill (right, right + m, 0.0f);
            continue;
        }

        auto& engine = engines[static_cast<size_t> (i)];
        engines::Tank::Feed feed;
        if (joined[i])
        {
            feed.fronted = fronted.data();
            for (std::size_t k = 0; k < walks.size(); ++k)
                if ((walkMask[i] >> k & 1u) != 0)
                    feed.walks[k] = walkValues.data() + k * kBlock;
        }
        if (follows[i])
            feed.diffused = diffused.data() + leaderOf[i] * kBlock;
        for (int f = i + 1; f < kEngineCount; ++f)
            if (follows[f] && leaderOf[f] == i)
                feed.diffusedOut = diffused.data() + i * kBlock;
        engine.run (feed, inL, inR, left, right, m);

        if (! allFinite (left, right, m))
        {
            // Heard as silence for this block; the engine starts again from its reproducible state. Its
            // followers still take this block's diffused input, then go on from their own copy of its stages.
            for (int f = i + 1; f < kEngineCount; ++f)
            {
                if (follows[f] && leaderOf[f] == i)
                {
                    engines[static_cast<size_t> (f)].adoptInput (engine);
                    leaving[f] = true;
                }
            }
            engine.reset();
            joined[i] = false;
            follows[i] = false;
            std::fill (left, left + m, 0.0f);
            std::fill (right, right + m, 0.0f);
        }
    }
    for (int i = 0; i < kEngineCount; ++i)
        if (leaving[i])
            follows[i] = false;
}

// Mid and side of the wet pair: the side scaled by the width, both lifted by the width law so the narrowed
// pair keeps its power. While the mono bass splits, the mid is split at the same corner, since below it the
// mono bass has already narrowed the side by its low width.
void Chain::widen (float lowWidth, float split, float gainSum, float rhoSum, float& wetL, float& wetR) noexcept
{
    const float rho = gainSum > 0.0f ? rhoSum / gainSum : 0.0f;
    if (width != normWidth || lowWidth != normLowWidth || rho != normRho)
    {
        normWidth = width;
        normLowWidth = lowWidth;
        normRho = rho;
        norm = widthNorm (width, rho);
        lowNorm = widthNorm (lowWidth * width, rho);
    }

    const float mid = (wetL + wetR) * 0.5f;
    const float side = (wetL - wetR) * 0.5f;
    float newMid = norm * mid;
    if (split != 1.0f)
    {
        if (monoBass.xoHz != splitFrequency)
        {
            splitFrequency = monoBass.xoHz;
            widthSplit.setFrequency (splitFrequency);
        }
        float low = 0.0f, high = 0.0f;
        widthSplit.processSample (0, mid, low, high);
        splitDirty = true;
        newMid = split * norm * mid + (1.0f - split) * (lowNorm * low + norm * high);
    }
    const float newSide = width * norm * side;
    wetL = newMid + newSide;
    wetR = newMid - newSide;
}

void Chain::advanceMonoBass() noexcept
{
    // A silent sample moves the stage's ramps, glide and clean-up cycle exactly as audio would.
    float left = 0.0f, right = 0.0f;
    float* silent[] = { &left, &right };
    monoBass.process (silent, 2, 1);
}

void Chain::clearWidthSplit() noexcept
{
    // Preparing the sections again at their own rate zeroes their states and keeps the design.
    widthSplit.prepare (sampleRate, 1);
}
} // namespace vendrel::space::reverb
