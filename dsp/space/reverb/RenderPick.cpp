/*
 * Measures decay by feeding a one-sample impulse through freshly prepared processing, block by
 * block, and passing the left output to a MidBandDecay. renderPick does this through a whole chain
 * and also sums power per window for the picture, with renderLength setting how long it runs.
 * engineMidT60 drives a bare engine instead and returns only the decay time.
 */
#include "dsp/space/reverb/RenderPick.h"

#include "dsp/space/engines/PrepareEngine.h"
#include "dsp/space/engines/Tank.h"
#include "dsp/space/reverb/Chain.h"
#include "dsp/space/reverb/MidBandDecay.h"
#include "dsp/space/reverb/Readout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace vendrel::space::reverb
{
namespace
{
constexpr double kWindowSeconds = 0.005;
constexpr double kLongestRenderSeconds = 12.0;
constexpr std::int64_t kAskEvery = 16384; // samples between two keepGoing questions (every 64th block)

// The chain's dry gain for a mix: 1 up to 50 % wet, then falling so the wet side keeps its level.
double dryGainOf (float mixPercent)
{
    const double t = std::clamp (static_cast<double> (mixPercent) / 100.0, 0.0, 1.0);
    // At 75 % this gives 0.25 / 0.75, a third; at 100 % the dry side is gone. Both branches give 1
    // at 50 %, so the gain has no jump.
    return t <= 0.5 ? 1.0 : (1.0 - t) / t;
}
} // namespace

bool renderPick (const ChainParams& p, double sampleRate, PickPicture& out, const std::function<bool()>& keepGoing)
{
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        return false;

    // The chain takes only finite records at prepare; no ducking, so the picture shows the bare tail.
    ChainParams settings = sanitised (p);
    settings.duck = 0.0f;
    auto chain = std::make_unique<Chain>();
    chain->solo = 1;
    chain->prepare (sampleRate, settings);

    // Rounded to whole samples and at least one, so the real window can differ from 5 ms: 44.1 kHz
    // gives 221 samples, or 5.011 ms. That is why step is computed from window further down.
    const auto window = std::max (1L, std::lround (kWindowSeconds * sampleRate));
    const auto length = renderLength (settings, sampleRate);
    const double dryGain = dryGainOf (settings.mix);

    PickPicture picture;
    picture.levels.reserve (static_cast<std::size_t> (length / window));
    picture.bandLevels.reserve (static_cast<std::size_t> (length / window));
    MidBandDecay band (sampleRate, static_cast<std::size_t> (length));

    std::vector<float> left (Chain::kBlock), rightIn (Chain::kBlock), rightOut (Chain::kBlock);
    Readout readout;
    double broadbandSum = 0.0, bandSum = 0.0;
    long filled = 0;

    for (std::int64_t start = 0; start < length; start += Chain::kBlock)
    {
        const int n = static_cast<int> (std::min<std::int64_t> (Chain::kBlock, length - start));
        // The chain writes its left output over this buffer, so the input has to be rebuilt for
        // each block.
        std::fill (left.begin(), left.begin() + n, 0.0f);
        if (start == 0)
            left[0] = 1.0f;
        std::copy (left.begin(), left.begin() + n, rightIn.begin());
        chain->process (left.data(), rightOut.data(), rightIn.data(), n, settings, readout, nullptr, nullptr);

        for (int k = 0; k < n; ++k)
        {
            float wetL = left[static_cast<std::size_t> (k)];
            float wetR = rightOut[static_cast<std::size_t> (k)];
            if (start == 0 && k == 0) // the dry impulse is not part of the tail
            {
                wetL = static_cast<float> (wetL - dryGain);
                wetR = static_cast<float> (wetR - dryGain);
            }
            // The band sees the left channel only, while the broadband power is the mean of both
            // channels.
            const double y = band.push (wetL);
            broadbandSum += (static_cast<double> (wetL) * wetL + static_cast<double> (wetR) * wetR) * 0.5;
            bandSum += y * y;
            // Windows run across block borders. A partial window left at the end gives no level,
            // though its samples still count towards the decay time.
            if (++filled == window)
            {
                // The floor avoids the log of zero in silence and limits the level to -140 dB; the
                // band's floor below is -160 dB.
                picture.levels.push_back (
                    static_cast<float> (10.0 * std::log10 (std::max (1e-14, broadbandSum / window))));
                picture.bandLevels.push_back (
                    static_cast<float> (10.0 * std::log10 (std::max (1e-16, bandSum / window))));
                broadbandSum = bandSum = 0.0;
                filled = 0;
            }
        }

        // The remainder is zero at the first block and then at multiples of kAskEvery, which gives
        // the intended spacing only while kBlock divides it.
        if (start % kAskEvery == 0 && keepGoing && ! keepGoing())
            return false;
    }

    // The impulse's energy spread over one window: with a dry gain of 1 and 240 samples this is
    // about -23.8 dB.
    picture.referenceDb = static_cast<float> (10.0 * std::log10 (std::max (1e-14, dryGain * dryGain / window)));
    picture.step = static_cast<double> (window) / sampleRate;
    picture.t60 = band.t60();
    picture.predelay = settings.predelay;
    picture.mode = pictureMode (settings.mode);
    picture.valid = true;
    // Handed over only once complete, so a stopped render leaves the caller's picture as it was.
    out = std::move (picture);
    return true;
}

std::int64_t renderLength (const ChainParams& p, double sampleRate) noexcept
{
    // The decay floors of the calibration: plates are not calibrated below 0.6 s, the other engines 0.25 s.
    const bool plate = std::trunc (p.mode) <= 0.0f;
    const double decay = std::clamp (static_cast<double> (p.decay), plate ? 0.6 : 0.25, 10.0);
    // A bass value below 1 does not shorten the render. With 20 ms of pre-delay, a 2 s decay and
    // bass 1.5 this is 0.02 + 4.8 + 0.4 = 5.22 s.
    const double seconds = 0.001 * p.predelay + decay * std::max (1.0, static_cast<double> (p.bass)) * 1.6 + 0.4;
    return static_cast<std::int64_t> (sampleRate * std::clamp (seconds, 0.0, kLongestRenderSeconds));
}

double engineMidT60 (int engine, const engines::Knobs& knobs, double loopCoefficient, std::int64_t length,
                     double sampleRate)
{
    engines::Tank tank;
    engines::prepareEngine (tank, engine, sampleRate);
    tank.setKnobs (knobs, loopCoefficient);

    // A negative length would turn into a huge reservation when cast. Held to 0, it skips the loop
    // and the result is 0.
    MidBandDecay band (sampleRate, static_cast<std::size_t> (std::max<std::int64_t> (0, length)));
    std::vector<float> in (Chain::kBlock, 0.0f), outL (Chain::kBlock), outR (Chain::kBlock);
    for (std::int64_t start = 0; start < length; start += Chain::kBlock)
    {
        const int n = static_cast<int> (std::min<std::int64_t> (Chain::kBlock, length - start));
        // The buffer starts out zeroed, so only its first sample needs rewriting; this relies on
        // run leaving its input unchanged.
        in[0] = start == 0 ? 1.0f : 0.0f;
        tank.run (in.data(), in.data(), outL.data(), outR.data(), n);
        for (int k = 0; k < n; ++k)
            band.push (outL[static_cast<std::size_t> (k)]);
    }
    return band.t60();
}
} // namespace vendrel::space::reverb
