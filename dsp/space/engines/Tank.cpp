#include "dsp/space/engines/Tank.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vendrel::space::engines
{
namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kDattorroRate = 29761.0;
constexpr double kToneKnee = 8889.998046875;           // Hz; below it the band-limited engines bend their damping
constexpr double kLnKneeOver1500 = 1.7794617217185245; // ln (kToneKnee / 1500)
constexpr double kBassStep = 1.0108892860517005;       // 2^(1/64): one glide step, every 32 samples

enum Line : int
{
    kIn1,
    kIn2,
    kIn3,
    kIn4,
    kAp1L, // modulated tank all-passes
    kAp1R,
    kD1L,
    kD1R,
    kAp2L,
    kAp2R,
    kD2L,
    kD2R,
};

// Dattorro's lengths and output taps at 29761 Hz, in the order of the lines above and of the taps below.
constexpr int kDattorroLengths[12] = { 142, 107, 379, 277, 672, 908, 4453, 4217, 1800, 2656, 3720, 3163 };
constexpr int kDattorroTaps[14] = { 266, 2974, 1913, 1996, 1990, 187, 1066, 353, 3627, 1228, 2673, 2111, 335, 121 };

struct OutTap
{
    int line;
    float sign;
};

// The first seven taps form the left output, the last seven the right.
constexpr OutTap kOutTaps[14] = {
    { kD1R, 1.0f },   { kD1R, 1.0f },  { kAp2R, -1.0f }, { kD2R, 1.0f },  { kD1L, -1.0f },
    { kAp2L, -1.0f }, { kD2L, -1.0f }, { kD1L, 1.0f },   { kD1L, 1.0f },  { kAp2L, -1.0f },
    { kD2L, 1.0f },   { kD1R, -1.0f }, { kAp2R, -1.0f }, { kD2R, -1.0f },
};

// x rounded half away from zero, at least 1.
int rounded (double x)
{
    return std::max (1, static_cast<int> (std::round (x)));
}

int nextPrime (int n)
{
    for (;; ++n)
    {
        bool prime = n >= 2;
        for (int d = 2; prime && d * d <= n; ++d)
            prime = n % d != 0;
        if (prime)
            return n;
    }
}

// One-pole smoothing step; a value that underflows the double range is taken as 0.
double smoothed (double value, double target, double coefficient)
{
    const double next = value + (target - value) * coefficient;
    return std::abs (next) < DBL_MIN ? 0.0 : next;
}

double finiteOr (double value, double fallback)
{
    return std::isfinite (value) ? value : fallback;
}

// An input all-pass over a block: d read at the length, w = v - g d written, v = d + g w.
void allPass (DelayLine& line, int length, float g, float* v, int m) noexcept
{
    for (int i = 0; i < m; ++i)
    {
        const float d = line.before (length);
        const float w = v[i] - g * d;
        line.push (w);
        v[i] = d + g * w;
    }
}

void passThrough (MatchedSection& s)
{
    s.coeffs = eq::BiquadCoeffs{};
    s.clear();
}
} // namespace

Tank::Tank() = default;
Tank::~Tank() = default;

void Tank::prepare (double newSampleRate, const Shape& newShape)
{
    shape = newShape;
    sampleRate = newSampleRate;
    const double scale = sampleRate / kDattorroRate * shape.size;
    onset = shape.onset != 0;
    motion = shape.motion != 0;
    coeffs.decayDiffusion1 = static_cast<float> (0.7 * shape.decayDiffusion1Scale);

    front.prepare (sampleRate);

    for (int k = 0; k < 8; ++k)
    {
        onsetLength[k] = nextPrime (std::max (2, static_cast<int> (std::ceil (kOnMs[k] * 0.001 * sampleRate))));
        onsetLines[k].allocate (onset ? onsetLength[k] + 8 : 9);
    }
    onsetCoefficient = static_cast<float> (-std::pow (0.9, 48000.0 / sampleRate));

    readDepthBase = motion ? 0.0008 * sampleRate * shape.motionDepth : 0.0;
    tapDepthBase = motion ? 0.001 * sampleRate * shape.motionDepth : 0.0;
    const int readRoom = static_cast<int> (std::ceil (2.0 * readDepthBase)); // the deepest moving read, at mod 2

    smoothing = 1.0 - std::exp (-1.0 / (0.05 * sampleRate));
    slowSmoothing = 1.0 - std::exp (-1.0 / (0.5 * sampleRate));

    for (int i = 0; i < 12; ++i)
        lengths[i] = rounded (scale * kDattorroLengths[i]);
    for (int i = kIn1; i <= kIn4; ++i)
        lines[i].allocate (lengths[i] + 8);
    const int apRoom = static_cast<int> (std::ceil (std::max (1.0, shape.allPassMod) * rounded (40.0 * scale)));
    for (int i : { kAp1L, kAp1R })
        lines[i].allocate (lengths[i] + apRoom + 8);
    // The output taps read a chunk's samples after all of them are written: room for a chunk more.
    for (int i = kD1L; i <= kD2R; ++i)
        lines[i].allocate (lengths[i] + readRoom + 12 + kChunk);

    excursionBase = 16.0 * scale;
    if (shape.allPassMod != 1.0)
        excursionBase *= shape.allPassMod;

    const double rateDivisor = shape.rateDivisor;
    tankWalks[0] = Wander::seeded (0x9e3779b9u, sampleRate, 0.5 / rateDivisor, 1.5 / rateDivisor);
    tankWalks[1] = Wander::seeded (0x7f4a7c15u, sampleRate, 0.5 / rateDivisor, 1.5 / rateDivisor);
    for (std::uint32_t k = 0; k < 20; ++k)
        tankWalks[2 + k] =
            k < 6
                ? Wander::seeded (0xc37d6e4au + k * 0x9e3779b9u, sampleRate, 0.5 / rateDivisor, 1.5 / rateDivisor)
                : Wander::seeded (0xac616aeu + (k - 6) * 0x9e3779b9u, sampleRate, 1.0 / rateDivisor, 2.0 / rateDivisor);

    for (int k = 0; k < 14; ++k)
        taps[k] = rounded (scale * kDattorroTaps[k]);

    for (std::uint32_t side = 0; side < 2; ++side)
    {
        tableTaps[side].clear();
        tableWalks[side].clear();
        const TapRecord* table = side == 0 ? shape.tapsL : shape.tapsR;
        if (table == nullptr)
            continue;
        for (std::int32_t i = 0; i < shape.tapCount; ++i)
        {
            const TapRecord& record = table[i];
            const int delay = rounded (record.delay * scale);
            tableTaps[side].push_back ({ record.line, delay,
                                         static_cast<float> (std::pow (10.0, record.levelDb / 20.0) * record.sign),
                                         record.modMs * 0.001 * sampleRate });
            tableWalks[side].push_back (
                Wander::seeded (0x2c1b3c6du + side * 0x632be5abu + static_cast<std::uint32_t> (i + 1) * 0x9e3779b9u,
                                sampleRate, 1.0, 2.0));

            // A moving tap may reach past the line built for Dattorro's own reads: grow that line.
            const int need = delay + static_cast<int> (std::ceil (record.modMs * 2.0 * 0.001 * sampleRate));
            const int lineIndex = kD1L + static_cast<int> (std::min<std::uint32_t> (record.line, 5));
            if (lines[lineIndex].capacity() < need + 16 + kChunk)
                lines[lineIndex].allocate (std::max (need + 8, lengths[lineIndex] + readRoom + 4) + 8 + kChunk);
        }
    }

    for (int side = 0; side < 2; ++side)
    {
        sparsePosition[side].clear();
        sparseGain[side].clear();
        sparseWalks[side].clear();
    }
    sparseDepthBase = 0.0;
    if (shape.sparseCount < 1)
    {
        sparseLine.allocate (9);
    }
    else
    {
        sparseDepthBase = shape.sparseDepthMs * 0.001 * sampleRate;
        const double start = 3.0 + 2.0 * sparseDepthBase;
        const double end = start + shape.sparseSpanMs * 0.001 * sampleRate;
        sparseLine.allocate (static_cast<int> (std::ceil (2.0 * sparseDepthBase + end)) + 16 + kChunk);
        const bool hasSpan = shape.sparseSpanMs > 0.0;
        const double knee = hasSpan ? shape.sparseKneeMs / shape.sparseSpanMs : 0.0;
        const double fall = hasSpan ? std::max (0.1, shape.sparseFallMs) / shape.sparseSpanMs : 1.0;
        sparseTaps (shape.sparseCount, shape.seed + 0x7000u, start, end, knee, fall, sparsePosition[0], sparseGain[0]);
        sparseTaps (shape.sparseCount, shape.seed + 0xe000u, start, end, knee, fall, sparsePosition[1], sparseGain[1]);
        const int walks = (shape.sparseCount + std::max (1, shape.tapsPerWalk) - 1) / std::max (1, shape.tapsPerWalk);
        for (int side = 0; side < 2; ++side)
        {
            for (float& g : sparseGain[side])
                g = static_cast<float> (g * shape.sparseGain);
            for (std::uint32_t j = 0; j < static_cast<std::uint32_t> (walks); ++j)
            {
                const std::uint32_t seed = shape.seed + (side == 0 ? 0u : 0x9e37u) + (j + 1) * 0x3c6ef372u;
                sparseWalks[side].push_back (
                    Wander::seeded (seed, sampleRate, shape.sparseSegmentSeconds, 2.0 * shape.sparseSegmentSeconds));
            }
        }
    }

    int rows = kTankWalks;
    for (int side = 0; side < 2; ++side)
    {
        sparseRow[side] = rows;
        rows += static_cast<int> (std::min<std::size_t> (sparseWalks[side].size(), 16));
    }
    for (int side = 0; side < 2; ++side)
    {
        tableRow[side] = rows;
        rows += static_cast<int> (tableWalks[side].size());
    }
    walkValues.assign (static_cast<std::size_t> (rows * kChunk), 0.0);
    walkRows.assign (static_cast<std::size_t> (rows), nullptr);
    fed.assign (kChunk, 0.0f);

    bandLimited = isBandLimited (shape);
    bandLimit.coeffs = matchedLowPass1 (std::min (0.45 * sampleRate, shape.bandLimit * kBandLimitBaseHz), sampleRate);
    bandLimit.clear();

    for (auto* s : { &lowPass12, &lowPass24a, &lowPass24b, &lowPass6 })
        passThrough (*s);
    cachedLowPass = -1.0;
    userSlope.prepare (sampleRate);
    userSlope.settle (0);
    for (auto& s : shelves)
        s.prepare (sampleRate, 1);
    bassNow = 1.0;
    bassTarget = 1.0;
    shelfDb = 0.0;
    gliding = false;
    glideCounter = 0;

    firstKnobs = true;
    reset();
}

void Tank::setKnobs (const Knobs& knobs, double loopCoefficient) noexcept
{
    // The chain hands over sanitised settings; a non-finite one still counts as its default here.
    const Knobs defaults;
    const double tone = std::clamp (finiteOr (knobs.tone, defaults.tone), 1500.0, 20000.0);
    const double density = finiteOr (knobs.density, defaults.density);
    const double mod = finiteOr (knobs.mod, defaults.mod);
    const double lowPass = finiteOr (knobs.lowPass, defaults.lowPass);
    const double bass = finiteOr (knobs.bass, defaults.bass);

    setFront (front, knobs, firstKnobs);

    coeffs.decay = std::clamp (static_cast<float> (finiteOr (loopCoefficient, 0.0)), 0.0f, 0.97f);
    coeffs.decayDiffusion2 = shape.fixedDecayDiffusion2 >= 0.0 ? static_cast<float> (shape.fixedDecayDiffusion2)
                                                               : std::clamp (coeffs.decay + 0.15f, 0.25f, 0.5f);

    coeffs.damping = static_cast<float> (dampingPole (shape, tone, sampleRate));

    lowPassActive = lowPass < 20000.0;
    if (lowPassActive && lowPass != cachedLowPass)
    {
        cachedLowPass = lowPass;
        const double corner = std::min (0.45 * sampleRate, lowPass);
        lowPass6.coeffs = matchedLowPass1 (corner, sampleRate);
        lowPass12.coeffs = matchedLowPass2 (corner, sampleRate, kLowPass12);
        lowPass24a.coeffs = matchedLowPass2 (corner, sampleRate, kLowPass24a);
        lowPass24b.coeffs = matchedLowPass2 (corner, sampleRate, kLowPass24b);
    }
    const int slot = ! lowPassActive ? 0 : (knobs.lowPassSlope == 12 ? 2 : (knobs.lowPassSlope == 24 ? 3 : 1));
    if (firstKnobs)
        userSlope.settle (slot);
    else if (slot != userSlope.target)
        userSlope.moveTo (slot);

    bassTarget = std::clamp (bass, 0.5, 2.0);
    if (firstKnobs)
        bassNow = bassTarget;
    designShelves();
    gliding = bassNow != bassTarget;

    const double d = std::clamp (density, 0.0, 1.25);
    coeffs.inputDiffusion1 = static_cast<float> (shape.diffusionScale * d * 0.75);
    coeffs.inputDiffusion2 = static_cast<float> (shape.diffusionScale * d * 0.625);
    onsetGain = static_cast<float> (std::min (0.75, d * 0.6 * shape.diffusionScale));

    const double m = std::clamp (mod, 0.0, 2.0);
    excursionTarget = m * excursionBase;
    readDepthTarget = m * readDepthBase;
    tapDepthTarget = m * tapDepthBase;
    sparseDepthTarget = m * sparseDepthBase;
    tableModTarget = m;

    if (firstKnobs)
    {
        smoothedExcursion = excursionTarget;
        smoothedReadDepth = readDepthTarget;
        smoothedTapDepth = tapDepthTarget;
        smoothedSparseDepth = sparseDepthTarget;
        smoothedTableMod = tableModTarget;
        firstKnobs = false;
    }
}

void Tank::setFront (Front& front, const Knobs& knobs, bool snap) noexcept
{
    const Knobs defaults;
    front.set (finiteOr (knobs.predelay, defaults.predelay), finiteOr (knobs.lowCut, defaults.lowCut), knobs.cutSlope,
               snap);
}

void Tank::adopt (const Front& fedFront, const Wander* fedWalks, std::uint32_t walkMask) noexcept
{
    front = fedFront; // the same rate, so the same line length: a copy without allocation
    for (std::size_t k = 0; k < tankWalks.size(); ++k)
        if ((walkMask >> k & 1u) != 0)
            tankWalks[k] = fedWalks[k];
}

bool Tank::hearsLike (const Tank& other) const noexcept
{
    return sampleRate == other.sampleRate && shape.onset == other.shape.onset && shape.size == other.shape.size
           && shape.diffusionScale == other.shape.diffusionScale && shape.toneScale == other.shape.toneScale
           && shape.bandLimit == other.shape.bandLimit;
}

void Tank::adoptInput (const Tank& other) noexcept
{
    // Both are built alike, so every line has the same length: copies without allocation.
    bandLimit = other.bandLimit;
    cachedLowPass = other.cachedLowPass;
    userSlope = other.userSlope;
    lowPass6 = other.lowPass6;
    lowPass12 = other.lowPass12;
    lowPass24a = other.lowPass24a;
    lowPass24b = other.lowPass24b;
    for (int k = kIn1; k <= kIn4; ++k)
        lines[static_cast<std::size_t> (k)] = other.lines[static_cast<std::size_t> (k)];
    std::copy (std::begin (other.onsetState), std::end (other.onsetState), std::begin (onsetState));
    onsetLines = other.onsetLines;
}

void Tank::reset() noexcept
{
    front.reset();
    for (auto& line : lines)
        line.clear();
    for (auto& line : onsetLines)
        line.clear();
    sparseLine.clear();

    std::fill (std::begin (dampState), std::end (dampState), 0.0f);
    std::fill (std::begin (onsetState), std::end (onsetState), 0.0f);
    for (auto* s : { &bandLimit, &lowPass6, &lowPass12, &lowPass24a, &lowPass24b })
        s->clear();
    for (auto& s : shelves)
        s.reset();
    userSlope.settle (userSlope.target);
    flushCounter = 0;

    // An inactive low-pass forgets its design, so the next active setting designs it anew.
    if (! lowPassActive)
    {
        for (auto* s : { &lowPass6, &lowPass12, &lowPass24a, &lowPass24b })
            passThrough (*s);
        cachedLowPass = -1.0;
    }

    smoothedExcursion = excursionTarget;
    smoothedReadDepth = readDepthTarget;
    smoothedTapDepth = tapDepthTarget;
    smoothedSparseDepth = sparseDepthTarget;
    smoothedTableMod = tableModTarget;

    for (auto& w : tankWalks)
        w.restart();
    for (int side = 0; side < 2; ++side)
    {
        for (auto& w : sparseWalks[side])
            w.restart();
        for (auto& w : tableWalks[side])
            w.restart();
    }

    if (gliding)
    {
        bassNow = bassTarget;
        designShelves();
        gliding = false;
    }
    glideCounter = 0;
}

void Tank::run (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    run (Feed{}, inL, inR, outL, outR, n);
}

void Tank::run (const Feed& feed, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    const bool hasSparse = ! sparsePosition[0].empty();
    const bool hasTables = ! tableTaps[0].empty() || ! tableTaps[1].empty();
    const auto crossFeed = static_cast<float> (shape.crossFeed);

    for (int start = 0; start < n; start += kChunk)
    {
        const int m = std::min (kChunk, n - start);
        fillWalks (feed, start, m);
        // The chunk's input is read here, before any output is written.
        feedInput (feed, start, inL + start, inR + start, m);

        std::uint32_t starts[6];
        for (int k = 0; k < 6; ++k)
            starts[k] = lines[static_cast<std::size_t> (kD1L + k)].writeIndex();

        for (int i = 0; i < m; ++i)
        {
            if (gliding)
                glideBass();
            if (motion)
                runTank<true> (fed[static_cast<std::size_t> (i)], i);
            else
                runTank<false> (fed[static_cast<std::size_t> (i)], i);

            if (flushCounter >= 63)
            {
                flushCounter = 0;
                for (auto& shelf : shelves)
                    shelf.flushDenormals();
            }
            else
            {
                ++flushCounter;
            }
        }

        float* left = outL + start;
        float* right = outR + start;
        if (hasTables)
            tapTables (starts, left, right, m);
        else if (motion)
            outputTaps<true> (starts, left, right, m);
        else
            outputTaps<false> (starts, left, right, m);

        if (hasSparse)
            sparseSums (left, right, m);
        if (crossFeed != 0.0f)
        {
            for (int i = 0; i < m; ++i)
            {
                const float l = left[i];
                left[i] = l + crossFeed * right[i];
                right[i] = right[i] + crossFeed * l;
            }
        }
    }
}

// The input path feeds the tank and hears nothing back from it, so it can run a chunk ahead of the tank, one
// step at a time over the whole chunk: each step's samples are then ordered only by that step's own state,
// not by every step before it. The arithmetic of each sample is unchanged.
void Tank::feedInput (const Feed& feed, int start, const float* inL, const float* inR, int m) noexcept
{
    float* v = fed.data();
    if (feed.diffused != nullptr)
    {
        std::copy (feed.diffused + start, feed.diffused + start + m, v);
        return;
    }
    if (feed.fronted != nullptr)
    {
        std::copy (feed.fronted + start, feed.fronted + start + m, v);
    }
    else
    {
        int counter = flushCounter; // the front's clean-up falls on the samples where the tank's does
        front.run (inL, inR, v, m, counter);
    }
    if (bandLimited)
        for (int i = 0; i < m; ++i)
            v[i] = bandLimit.step (v[i]);
    if (cachedLowPass >= 0.0) // otherwise never switched on since the last reset: the sections pass through
        for (int i = 0; i < m; ++i)
            v[i] = userLp (v[i]);
    diffuse (v, m);
    if (feed.diffusedOut != nullptr)
        std::copy (v, v + m, feed.diffusedOut + start);
}

// Every walk steps once per sample whether or not the sample is used, so making a chunk of values ahead gives
// each sample exactly the value it would have stepped to.
void Tank::fillWalks (const Feed& feed, int start, int count) noexcept
{
    for (std::size_t row = 0; row < walkRows.size(); ++row)
        walkRows[row] = walkValues.data() + row * kChunk;
    for (int k = 0; k < (motion ? kTankWalks : 2); ++k)
    {
        if (feed.walks[k] != nullptr)
            walkRows[static_cast<std::size_t> (k)] = feed.walks[k] + start;
        else
            tankWalks[static_cast<std::size_t> (k)].fill (walkValues.data() + k * kChunk, count);
    }
    for (int side = 0; side < 2; ++side)
    {
        const int walks = static_cast<int> (std::min<std::size_t> (sparseWalks[side].size(), 16));
        for (int j = 0; j < walks; ++j)
            sparseWalks[side][static_cast<std::size_t> (j)].fill (walkValues.data() + (sparseRow[side] + j) * kChunk,
                                                                  count);
        for (std::size_t i = 0; i < tableTaps[side].size(); ++i)
            if (tableTaps[side][i].depth > 0.0) // fixed taps have no walk to move
                tableWalks[side][i].fill (walkValues.data() + (tableRow[side] + static_cast<int> (i)) * kChunk, count);
    }
}

template <bool moving>
void Tank::runTank (float in, int chunkIndex) noexcept
{
    double excursion = excursionTarget; // still engines follow a modulation change at once
    double walkValue[6]{};
    if constexpr (moving)
    {
        smoothedExcursion = smoothed (smoothedExcursion, excursionTarget, smoothing);
        smoothedReadDepth = smoothed (smoothedReadDepth, readDepthTarget, smoothing);
        smoothedTapDepth = smoothed (smoothedTapDepth, tapDepthTarget, smoothing);
        tapDepths[chunkIndex] = smoothedTapDepth;
        excursion = smoothedExcursion;
        for (int k = 0; k < 6; ++k)
            walkValue[k] = walkRow (2 + k)[chunkIndex] * smoothedReadDepth;
    }
    const double mod[2] = { walkRow (0)[chunkIndex], walkRow (1)[chunkIndex] };

    // Reads at a line's full length, left line and right line; the moving engines wander around it. A half
    // writes only its own lines, so the right half's reads can be made before the left half runs.
    const auto readPair = [&] (int leftLine, int leftWalk, int rightLine, int rightWalk, float* out)
    {
        if constexpr (moving)
        {
            DelayLine::cubicPair (lines[leftLine], lengths[leftLine] + walkValue[leftWalk], lines[rightLine],
                                  lengths[rightLine] + walkValue[rightWalk], out[0], out[1]);
        }
        else
        {
            out[0] = lines[leftLine].before (lengths[leftLine]);
            out[1] = lines[rightLine].before (lengths[rightLine]);
        }
    };

    const float decay = coeffs.decay;
    const float dd1 = coeffs.decayDiffusion1;
    const float dd2 = coeffs.decayDiffusion2;
    const float damping = coeffs.damping;
    float cross[2], ap1Read[2], d1Read[2], ap2Read[2];
    readPair (kD2R, 5, kD2L, 4, cross);
    const float input[2] = { in + decay * cross[0], in + decay * cross[1] };
    DelayLine::cubicPair (lines[kAp1L], mod[0] * excursion + lengths[kAp1L], lines[kAp1R],
                          mod[1] * excursion + lengths[kAp1R], ap1Read[0], ap1Read[1]);
    readPair (kD1L, 2, kD1R, 3, d1Read);
    readPair (kAp2L, 0, kAp2R, 1, ap2Read);

    for (int side = 0; side < 2; ++side)
    {
        const float d = ap1Read[side];
        const float w = dd1 * d + input[side];
        lines[kAp1L + side].push (w);
        const float a = d - dd1 * w; // opposite sign convention to the input diffusers, as in Dattorro's figure

        const float z = d1Read[side];
        lines[kD1L + side].push (a);

        dampState[side] = core::flushed (damping * dampState[side] + (1.0f - damping) * z);
        float q = dampState[side];
        const float shelved = shelves[side].processSample (0, q); // runs always, so a bass change starts warm
        if (bassNow != 1.0)
            q = shelved;

        const float e = ap2Read[side];
        const float u = q * decay - dd2 * e;
        lines[kAp2L + side].push (u);
        lines[kD2L + side].push (u * dd2 + e);
    }
}

// Dattorro's fourteen output taps over a chunk whose recursion has run: starts holds the write index of each
// tapped line (delay 1, all-pass 2, delay 2; left, right) before the chunk. Tap k feeds the left output and
// tap k + 7 the right one; each sample sums its taps in the same order as a read per sample would.
template <bool moving>
void Tank::outputTaps (const std::uint32_t* starts, float* left, float* right, int m) noexcept
{
    double positions[kChunk];
    float reads[kChunk];
    for (int side = 0; side < 2; ++side)
    {
        float* sum = side == 0 ? left : right;
        std::fill (sum, sum + m, 0.0f);
        for (int k = side * 7; k < side * 7 + 7; ++k)
        {
            const DelayLine& line = lines[static_cast<std::size_t> (kOutTaps[k].line)];
            const std::uint32_t start = starts[kOutTaps[k].line - kD1L];
            if constexpr (moving)
            {
                const double* walk = walkRow (8 + k);
                for (int i = 0; i < m; ++i)
                    positions[i] = std::max (2.0, taps[static_cast<std::size_t> (k)] + 1 + walk[i] * tapDepths[i]);
                line.cubicEach (start + 1u, positions, reads, m); // read after each write
            }
            else
            {
                line.afterEach (start, taps[static_cast<std::size_t> (k)], reads, m);
            }
            const float sign = kOutTaps[k].sign;
            for (int i = 0; i < m; ++i)
                sum[i] += sign * reads[i];
        }
        for (int i = 0; i < m; ++i)
            sum[i] = 0.6f * sum[i];
    }
}

void Tank::diffuse (float* v, int m) noexcept
{
    if (onset)
    {
        // Twenty first-order all-passes smear the onset in frequency, then eight short prime-length
        // all-passes diffuse it in time. The twenty run as a wavefront, stage k on sample i - k, so their
        // recursions advance side by side.
        const float c = onsetCoefficient;
        constexpr int kStages = static_cast<int> (std::size (decltype (onsetState){}));
        for (int i = 0; i < m + kStages - 1; ++i)
        {
            for (int k = std::min (i, kStages - 1); k >= std::max (0, i - m + 1); --k)
            {
                float& x = v[i - k];
                const float y = c * x + onsetState[k];
                onsetState[k] = core::flushed (x - c * y);
                x = y;
            }
        }
        for (int k = 0; k < 8; ++k)
            allPass (onsetLines[static_cast<std::size_t> (k)], onsetLength[static_cast<std::size_t> (k)], onsetGain, v,
                     m);
        return;
    }

    const float gains[4] = { coeffs.inputDiffusion1, coeffs.inputDiffusion1, coeffs.inputDiffusion2,
                             coeffs.inputDiffusion2 };
    for (int k = 0; k < 4; ++k)
        allPass (lines[static_cast<std::size_t> (k)], lengths[static_cast<std::size_t> (k)], gains[k], v, m);
}

// The sparse taps read only the diffused input, never the tank, so they can be made after the chunk's
// recursion: the chunk's input is written first, then each tap reads over the chunk relative to the write index
// each sample had. Each side's sum is added to that side's output.
void Tank::sparseSums (float* left, float* right, int m) noexcept
{
    double depths[kChunk];
    for (int i = 0; i < m; ++i)
    {
        smoothedSparseDepth = smoothed (smoothedSparseDepth, sparseDepthTarget, slowSmoothing);
        depths[i] = smoothedSparseDepth;
    }
    const std::uint32_t start = sparseLine.writeIndex();
    for (int i = 0; i < m; ++i)
        sparseLine.push (fed[static_cast<std::size_t> (i)]);

    const std::size_t perWalk = static_cast<std::size_t> (std::max (1, shape.tapsPerWalk));
    double positions[kChunk];
    float reads[kChunk];
    for (int side = 0; side < 2; ++side)
    {
        float sum[kChunk]{};
        for (std::size_t k = 0; k < sparsePosition[side].size(); ++k)
        {
            const double* walk = walkRow (sparseRow[side] + static_cast<int> (std::min<std::size_t> (k / perWalk, 15)));
            const double at = sparsePosition[side][k];
            for (int i = 0; i < m; ++i)
                positions[i] = std::max (2.0, at + walk[i] * depths[i]);
            sparseLine.cubicEach (start, positions, reads, m);
            const float gain = sparseGain[side][k];
            for (int i = 0; i < m; ++i)
                sum[i] += gain * reads[i];
        }
        float* out = side == 0 ? left : right;
        for (int i = 0; i < m; ++i)
            out[i] += sum[i];
    }
}

// The tap tables over a chunk whose recursion has run, as outputTaps reads Dattorro's taps.
void Tank::tapTables (const std::uint32_t* starts, float* left, float* right, int m) noexcept
{
    double mods[kChunk];
    for (int i = 0; i < m; ++i)
    {
        smoothedTableMod = smoothed (smoothedTableMod, tableModTarget, slowSmoothing);
        mods[i] = smoothedTableMod;
    }
    double positions[kChunk];
    float reads[kChunk];
    for (int side = 0; side < 2; ++side)
    {
        float* sum = side == 0 ? left : right;
        std::fill (sum, sum + m, 0.0f);
        for (std::size_t t = 0; t < tableTaps[side].size(); ++t)
        {
            const CTap& tap = tableTaps[side][t];
            const int lineIndex = static_cast<int> (std::min<std::uint32_t> (tap.line, 5));
            const DelayLine& line = lines[static_cast<std::size_t> (kD1L + lineIndex)];
            if (tap.depth > 0.0)
            {
                const double* walk = walkRow (tableRow[side] + static_cast<int> (t));
                for (int i = 0; i < m; ++i)
                    positions[i] = std::max (2.0, tap.delay + 1 + walk[i] * tap.depth * mods[i]);
                line.cubicEach (starts[lineIndex] + 1u, positions, reads, m);
            }
            else
            {
                line.afterEach (starts[lineIndex], tap.delay, reads, m);
            }
            for (int i = 0; i < m; ++i)
                sum[i] += tap.gain * reads[i];
        }
        for (int i = 0; i < m; ++i)
            sum[i] = 0.6f * sum[i];
    }
}

float Tank::userLp (float in) noexcept
{
    const float out6 = lowPass6.step (in);
    const float out12 = lowPass12.step (in);
    const float out24 = lowPass24b.step (lowPass24a.step (in));
    return userSlope.out ([&] (int slopeDb)
                          { return slopeDb == 6 ? out6 : (slopeDb == 12 ? out12 : (slopeDb == 24 ? out24 : in)); });
}

void Tank::glideBass() noexcept
{
    if (glideCounter++ < 31)
        return;
    glideCounter = 0;
    bassNow =
        bassTarget > bassNow ? std::min (bassNow * kBassStep, bassTarget) : std::max (bassNow / kBassStep, bassTarget);
    designShelves();
    gliding = bassNow != bassTarget;
}

// Each half applies the decay gain twice per pass; a shelf of 20 log10 (decay) (2/b - 2) dB gives the lows
// 1/b of the mid band's loss per pass, so they ring about b times as long.
void Tank::designShelves() noexcept
{
    shelfDb = std::clamp (
        20.0 * std::log10 (std::max (1.0e-6, static_cast<double> (coeffs.decay))) * (2.0 / bassNow - 2.0), -24.0, 24.0);
    for (auto& s : shelves)
        s.setParams (eq::FilterType::LowShelf, 250.0, 0.7071067811865476, shelfDb);
}

double Tank::dampingPole (const Shape& shape, double tone, double sampleRate) noexcept
{
    const bool bends = isBandLimited (shape);
    if (tone >= 20000.0 && ! bends)
        return 0.0005;

    const double e = shape.toneScale;
    const double f = tone >= kToneKnee || ! bends
                         ? std::max (shape.dampingFloorHz, tone * e)
                         : e * kToneKnee
                               * std::pow (1000.0 / (e * kToneKnee),
                                           std::log (kToneKnee / std::max (1500.0, tone)) / kLnKneeOver1500);
    return std::exp (-2.0 * kPi * f / sampleRate);
}

void Tank::sparseTaps (int count, std::uint32_t seed, double start, double end, double knee, double fall,
                       std::vector<double>& positions, std::vector<float>& gains)
{
    const auto n = static_cast<std::size_t> (std::max (0, count));
    positions.assign (n, 0.0);
    gains.assign (n, 0.0f);

    std::vector<float> sign (n);
    for (std::size_t j = 0; j < n; ++j)
        sign[j] = j % 2 == 0 ? 1.0f : -1.0f;

    std::uint32_t state = seed != 0 ? seed : 1u;
    for (std::size_t m = n; m >= 2; --m)
    {
        state = xorshift32 (state);
        std::swap (sign[m - 1], sign[state % m]);
    }

    double energy = 0.0;
    for (std::size_t j = 0; j < n; ++j)
    {
        state = xorshift32 (state);
        const double d = (0.6 * unitOf (state) + static_cast<double> (j) + 0.2) / static_cast<double> (n);
        positions[j] = start + (end - start) * d;
        const double level = d <= knee ? 1.0 : std::exp (-(d - knee) / fall);
        gains[j] = static_cast<float> (sign[j] * level);
        energy += level * level;
    }
    const double norm = std::sqrt (std::max (1.0e-30, energy));
    for (auto& g : gains)
        g = static_cast<float> (g / norm);
}
} // namespace vendrel::space::engines
