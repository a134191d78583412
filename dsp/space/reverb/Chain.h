#pragma once

#include "dsp/core/SystemMath.h"
#include "dsp/deesser/DeEsser.h"
#include "dsp/eq/BasicCrossover2.h"
#include "dsp/space/engines/Tank.h"
#include "dsp/space/reverb/ChainParams.h"
#include "dsp/space/reverb/Readout.h"
#include "dsp/stereo/MonoBass.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vendrel::space::reverb
{
/** The whole reverb: de-esser on the send, seven tank engines, mono bass, width and the dry/wet mix.

    All seven engines hear the same input and run on every block, so each always holds the tail of the recent
    input; the settings give only the active engine a non-zero gain, and a change of mode crossfades the
    gains over 8 ms. Settings come in as a ChainParams on every call and meters go out as a Readout.

    prepare() allocates; process() and reset() belong to the audio thread (or to the one thread that owns a
    private chain) and neither allocate, lock nor wait. Not thread-safe: the owner serialises every call. */
class Chain
{
public:
    /** Samples per internal block: the engines run, and coefficients refresh, once per block. */
    static constexpr int kBlock = 256;

    /** Seven unprepared engines and default settings; prepare() must run before process(). */
    Chain();
    ~Chain();

    Chain (const Chain&) = delete;
    Chain& operator= (const Chain&) = delete;

    /** Builds every engine and stage for the rate and adopts p without smoothing. Allocates: off the audio
        thread. */
    void prepare (double sampleRate, const ChainParams& p);

    /** Processes n samples: left is read from and written back to leftInOut, right is read from rightIn and
        written to rightOut (which may be rightIn). rightOut, wetMid and wetSide may be null; when set, the
        taps receive the wet mid (L + R)/2 and side (L - R)/2 of each sample. Any n: blocks are cut
        internally. The readout is overwritten with the meters of the whole call. Allocates nothing. */
    void process (float* leftInOut, float* rightOut, const float* rightIn, int n, const ChainParams& p,
                  Readout& readout, float* wetMid, float* wetSide) noexcept;

    /** Silences every engine and stage and adopts p (sanitised) at once; does nothing before prepare().
        Allocates nothing. */
    void reset (const ChainParams& p) noexcept;

    /** Adopts p without smoothing and silences every engine and stage. */
    void restart (const ChainParams& p) noexcept;

    /** Hands every engine its knobs and loop coefficient; without force, only when their inputs changed. */
    void applyKnobs (const ChainParams& p, bool force) noexcept;

    /** Engages the de-esser when switched on and re-derives its settings when they changed. */
    void applyDeEsser (const ChainParams& p) noexcept;

    /** Per-pass loop gain of an engine for p's decay and tone, from the decay calibration. Reads no chain. */
    static double coeffOf (int engine, const ChainParams& p) noexcept;

    /** The knobs the chain hands engine 0..6 for p: its knob tone, the effective low cut and low-pass, the
        slopes in dB per octave. Reads no chain. */
    static engines::Knobs knobsOf (int engine, const ChainParams& p) noexcept;

    std::uint8_t solo = 0;         // 1: only the active engine runs (for measuring one engine alone)
    std::uint8_t duckEnabled = 0;  // ducking switch; no ducking stage exists, so it changes nothing
    float gainSmoothing = 0.0f;    // per-sample one-pole coefficient of the gain and width smoothing (8 ms)
    std::uint8_t deessRunning = 0; // the de-esser is engaged

private:
    static constexpr int kGains = kEngineCount + 1; // dry, then the engines

    void runEngines (int active, const float* inL, const float* inR, int m) noexcept;
    void widen (float lowWidth, float split, float gainSum, float rhoSum, float& wetL, float& wetR) noexcept;
    void advanceMonoBass() noexcept;
    void clearWidthSplit() noexcept;

    std::array<engines::Tank, kEngineCount> engines;

    // Stages that several engines would compute alike from the same input and knobs, run once per block for
    // the engines still in step with them (joined): the front end, and the random walks from the same seeds.
    engines::Front front;
    std::array<engines::Wander, engines::Tank::kTankWalks> walks;
    std::uint32_t walkMask[kEngineCount]{}; // bit k: the engine's walk k is walks[k]
    bool joined[kEngineCount]{};
    // An engine that hears the input as an earlier one does (its leader) takes that one's diffused input while
    // both are joined and neither has left it (follows).
    int leaderOf[kEngineCount]{};
    bool follows[kEngineCount]{};
    std::vector<float> diffused; // a row of kBlock samples for each engine that leads
    bool frontFresh = true;      // the next front setting snaps, as an engine's first knobs do
    std::int32_t frontCounter = 0;
    std::vector<float> fronted;
    std::vector<double> walkValues; // a row of kBlock values for each walk

    std::vector<float> dryL, dryR, send;
    std::array<std::vector<float>, kEngineCount> outL, outR;

    double sampleRate = 48000.0;
    float gains[kGains]{}; // current: dry, then engine 0 to 6
    bool prepared = false;
    float knobCache[10];

    float width = 1.0f;
    eq::BasicCrossover2<core::SystemMath> widthSplit;
    float splitFrequency = -1.0f;
    bool splitDirty = false;
    std::int32_t flushCounter = 0;
    float normWidth = -1.0f, normLowWidth = -1.0f, normRho = -1.0f;
    float norm = 1.0f, lowNorm = 1.0f;

    stereo::MonoBass monoBass;
    deesser::DeEsser deEsser;
    float deessCache[5];
};
} // namespace vendrel::space::reverb
