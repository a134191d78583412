#pragma once

#include "dsp/core/SystemMath.h"
#include "dsp/eq/BasicSvf.h"
#include "dsp/space/engines/DelayLine.h"
#include "dsp/space/engines/Engine.h"
#include "dsp/space/engines/Front.h"
#include "dsp/space/engines/Knobs.h"
#include "dsp/space/engines/MatchedLowPass.h"
#include "dsp/space/engines/Shape.h"
#include "dsp/space/engines/SlopeSwitch.h"
#include "dsp/space/engines/Wander.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vendrel::space::engines
{
/** The reverb engine: Dattorro's figure-eight plate tank (1997), built from a Shape for the running rate.

    Around the figure it adds a front end (pre-delay, low cut, user low-pass), an optional dispersive onset
    diffuser, bass shelves inside the loop, random-walk modulation of the tank reads and output taps,
    replaceable output-tap tables, modulated sparse early taps and an output cross-feed. All seven engines of
    the chain are Tanks. prepare() is the only call that allocates; setKnobs, reset and run belong to the
    audio thread and hold no locks. */
class Tank final : public Engine
{
public:
    /** One output tap built from a tap-table record. */
    struct CTap
    {
        std::uint32_t line; // as in the record
        std::int32_t delay; // samples at the running rate, at least 1
        float gain;         // linear, signed
        double depth;       // excursion in samples at full modulation
    };

    /** The Dattorro coefficients as the loop uses them. */
    struct Coefficients
    {
        float decay = 0.0f; // per-pass loop gain, applied twice in each half
        float decayDiffusion1 = 0.0f;
        float decayDiffusion2 = 0.0f;
        float inputDiffusion1 = 0.0f;
        float inputDiffusion2 = 0.0f;
        float damping = 0.0f; // pole of the one-pole damping low-pass
    };

    /** Delay lengths in samples, in the order input all-passes 1 to 4; left and right tank all-pass 1;
        left and right delay 1; left and right all-pass 2; left and right delay 2. */
    using Lengths = std::array<std::int32_t, 12>;

    /** Onset diffuser lengths in ms, before rounding up to a prime number of samples. */
    static constexpr double kOnMs[8] = { 0.7, 1.0, 1.45, 2.1, 3.0, 4.3, 6.2, 9.0 };

    /** The walks of the tank itself: the two all-pass walks, then the twenty moving reads. */
    static constexpr int kTankWalks = 22;

    /** Stages the chain runs once for several engines that would compute them alike, for one call of run():
        a row that is set stands in for the engine's own stage, which then does not run. Rows hold the call's
        samples from its first on. */
    struct Feed
    {
        const float* fronted = nullptr;  // the front end's output
        const float* diffused = nullptr; // the input as the tank hears it: front end, low-pass and diffusers done
        float* diffusedOut = nullptr; // where the engine leaves its own diffused input for an engine that hears alike
        const double* walks[kTankWalks]{}; // the values of the two tank all-pass walks, then of the twenty moving reads
    };

    /** An unprepared engine: only prepare() makes it runnable. */
    Tank();
    ~Tank() override;

    Tank (const Tank&) = delete;
    Tank& operator= (const Tank&) = delete;

    /** Sizes and fills everything for the rate and shape, and ends with reset(). Allocates. */
    void prepare (double sampleRate, const Shape& shape);

    /** Applies the settings with the per-pass loop gain from the decay calibration (clamped to [0, 0.97]).
        The first call after prepare() snaps every smoothed quantity; later slope, bass and depth changes
        glide. Allocates nothing. */
    void setKnobs (const Knobs& knobs, double loopCoefficient) noexcept;

    void reset() noexcept override;
    void run (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept override;

    /** run() with the stages the feed carries taken from it. The engine's own copies of those stages stand
        still, so the owner feeds an engine only while its own would have computed the same. */
    void run (const Feed& feed, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    /** Puts the front end, and walk k for each bit k of walkMask, in the state a feed's stages have reached,
        so that the engine can go on with its own. Allocates nothing. */
    void adopt (const Front& fedFront, const Wander* fedWalks, std::uint32_t walkMask) noexcept;

    /** Whether other, prepared for the same rate and given the same knobs, turns the same input into the same
        diffused input as this engine. */
    bool hearsLike (const Tank& other) const noexcept;

    /** Puts the band limit, the user low-pass and the diffusers in the state other's have reached, so that the
        engine can go on with its own after taking a feed's diffused input from other. Allocates nothing. */
    void adoptInput (const Tank& other) noexcept;

    /** The front-end settings of knobs, as setKnobs() applies them; snap as on the first setKnobs(). */
    static void setFront (Front& front, const Knobs& knobs, bool snap) noexcept;

    /** Walk k of the feed's rows (0, 1 the tank all-pass walks, 2 to 21 the moving reads) as it stands. */
    const Wander& walk (int k) const noexcept { return tankWalks[static_cast<std::size_t> (k)]; }

    /** Pole of the damping one-pole in the loop of an engine of this shape at a knob tone (1500 to 20000 Hz).
        The plates damp at the tone itself and leave a fully open tone nearly undamped; the band-limited engines
        bend their corner on a log-log line from toneScale times the knee down to 1000 Hz at a tone of 1500 Hz.
        Pure; the decay contours model the loop with it. */
    static double dampingPole (const Shape& shape, double tone, double sampleRate) noexcept;

    /** Spreads count taps over [start, end), one per stratum with a random jitter, signs balanced and shuffled,
        full level up to the knee (fraction of the span) then an exponential fall; unit energy overall.
        Resizes both vectors, so it allocates. */
    static void sparseTaps (int count, std::uint32_t seed, double start, double end, double knee, double fall,
                            std::vector<double>& positions, std::vector<float>& gains);

    // Read-only views of the build and the coefficients, for tests and tools.
    const Lengths& lineLengths() const noexcept { return lengths; }
    const std::array<std::int32_t, 14>& outputTaps() const noexcept { return taps; }
    const std::array<std::int32_t, 8>& onsetLengths() const noexcept { return onsetLength; }
    float dispersion() const noexcept { return onsetCoefficient; }
    const Coefficients& coefficients() const noexcept { return coeffs; }
    const std::vector<double>& sparsePositions (int side) const noexcept { return sparsePosition[side]; }

private:
    using Svf = eq::BasicSvf<core::SystemMath>;

    // Samples made at once ahead of the tank: the random-walk values and the diffused input.
    static constexpr int kChunk = 64;

    template <bool moving>
    void runTank (float in, int chunkIndex) noexcept;
    template <bool moving>
    void outputTaps (const std::uint32_t* starts, float* left, float* right, int m) noexcept;
    void tapTables (const std::uint32_t* starts, float* left, float* right, int m) noexcept;
    void feedInput (const Feed& feed, int start, const float* inL, const float* inR, int m) noexcept;
    void diffuse (float* v, int m) noexcept;
    void sparseSums (float* left, float* right, int m) noexcept;
    void fillWalks (const Feed& feed, int start, int count) noexcept;
    const double* walkRow (int row) const noexcept { return walkRows[static_cast<std::size_t> (row)]; }
    float userLp (float in) noexcept;
    void glideBass() noexcept;
    void designShelves() noexcept;

    Front front;

    double sampleRate = 48000.0;

    bool onset = false;
    bool motion = false;

    Coefficients coeffs;

    std::array<DelayLine, 12> lines;
    Lengths lengths{};

    float dampState[2]{};

    double excursionTarget = 0.0; // tank all-pass 1, samples
    double excursionBase = 0.0;

    std::array<std::int32_t, 14> taps{};

    float onsetState[20]{};
    float onsetCoefficient = 0.0f;
    float onsetGain = 0.0f;
    std::array<DelayLine, 8> onsetLines;
    std::array<std::int32_t, 8> onsetLength{};

    // The two tank all-pass walks, then the twenty moving reads: 2..7 tank reads, 8..21 output taps.
    std::array<Wander, kTankWalks> tankWalks;
    double readDepthTarget = 0.0, readDepthBase = 0.0;
    double tapDepthTarget = 0.0, tapDepthBase = 0.0;
    double smoothedExcursion = 0.0, smoothedReadDepth = 0.0, smoothedTapDepth = 0.0;
    double smoothing = 0.0; // 50 ms
    bool firstKnobs = true;

    Shape shape;

    DelayLine sparseLine;
    std::vector<double> sparsePosition[2];
    std::vector<float> sparseGain[2];
    std::vector<Wander> sparseWalks[2];
    double sparseDepthTarget = 0.0, sparseDepthBase = 0.0, smoothedSparseDepth = 0.0;

    std::vector<CTap> tableTaps[2];
    std::vector<Wander> tableWalks[2];

    // Rows of kChunk values: the two tank all-pass walks, the twenty moving reads, then the sparse walks
    // and the tap-table walks of each side from their first rows on.
    std::vector<double> walkValues;
    std::vector<const double*> walkRows; // where the chunk's values of each walk are: its own row or a feed's
    std::vector<float> fed;              // the diffused input of the current chunk
    double tapDepths[kChunk]{};          // the smoothed output-tap depth of each sample of the chunk
    int sparseRow[2]{};
    int tableRow[2]{};
    double tableModTarget = 0.0, smoothedTableMod = 0.0;
    double slowSmoothing = 0.0; // 0.5 s

    double cachedLowPass = -1.0;
    SlopeSwitch userSlope;
    bool lowPassActive = false;
    MatchedSection lowPass12, lowPass24a, lowPass24b, lowPass6;
    MatchedSection bandLimit;

    std::array<Svf, 2> shelves;
    double bassNow = 1.0, bassTarget = 1.0;
    double shelfDb = 0.0;
    bool gliding = false;
    int glideCounter = 0;

    bool bandLimited = false;
    int flushCounter = 0;
};
} // namespace vendrel::space::engines
