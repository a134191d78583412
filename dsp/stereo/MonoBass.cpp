/*
 * Narrows the low end of a stereo signal by splitting its side part at a crossover, scaling the
 * low band and adding the result back to an untouched mid. The setters store targets: they apply
 * at once while fresh is set, and after process clears it they are approached through ramps and a
 * corner glide. prepare must succeed before process accepts audio. While switched out, audio
 * passes unchanged, but skipTime keeps ramps, glide and cycle position moving as if it had been
 * processed.
 */
#include "dsp/stereo/MonoBass.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vendrel::stereo
{
namespace
{
constexpr double kRampSeconds = 0.02;  // width changes: short enough to follow a switch, long enough not to click
constexpr double kGlideSeconds = 0.03; // corner glide time constant
constexpr int kCycle = 64;             // samples per clean-up and glide step

double usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
}
} // namespace

void MonoBass::Ramp::snap (float value) noexcept
{
    current = value;
    target = value;
    remaining = 0;
}

void MonoBass::Ramp::retarget (float value) noexcept
{
    // Equal within a float's rounding counts as no change, so re-sending a setting never restarts a ramp.
    const float tolerance = std::max (1.1754944e-38f, 0x1p-23f * std::max (std::abs (value), std::abs (target)));
    // With an infinite or NaN target the tolerance is no usable bound, so the values are compared
    // exactly.
    const bool changed = std::isfinite (target) ? std::abs (value - target) > tolerance : value != target;
    if (! changed)
        return;
    if (length <= 0)
    {
        snap (value);
        return;
    }
    target = value;
    remaining = length;
    // Starts from the current value, so a change in mid-ramp bends the course without a jump. From
    // 1 to 0 over 960 samples the step is -1/960.
    step = (value - current) / static_cast<float> (length);
}

float MonoBass::Ramp::advance() noexcept
{
    if (remaining <= 0)
        return target;
    // The last step takes the target itself, so rounding gathered over the additions does not
    // remain.
    current = remaining == 1 ? target : current + step;
    --remaining;
    return current;
}

MonoBass::MonoBass() noexcept
{
    crossover.prepare (sampleRate, 1);
    glideBase = std::exp (-1.0 / (kGlideSeconds * sampleRate));
    // One glide step stands for kCycle samples, hence the per-sample factor to that power: about
    // 0.957 at 48 kHz.
    glideFactor = std::pow (glideBase, kCycle);
}

bool MonoBass::prepare (double newSampleRate, int /*maxBlockSize*/, int numChannels) noexcept
{
    // Cleared first, so a refused channel count leaves process returning false instead of running
    // on the old setup.
    prepared = false;
    if (numChannels != 1 && numChannels != 2)
        return false;

    sampleRate = usableRate (newSampleRate);
    fresh = true;
    // No corner equals -1, so designXo below cannot skip the redesign that a new rate needs, even
    // when the frequency is unchanged.
    xoHz = -1.0f;
    crossover.prepare (sampleRate, 1);

    // Held below INT_MAX so an absurd rate cannot overflow the sample count.
    const auto rampLength =
        static_cast<std::int32_t> (std::min (std::floor (kRampSeconds * sampleRate), double (INT_MAX)));
    for (Ramp* r : { &lowRamp, &splitRamp })
    {
        r->length = rampLength;
        r->snap (r->target);
    }

    glideBase = std::exp (-1.0 / (kGlideSeconds * sampleRate));
    glideFactor = std::pow (glideBase, kCycle);

    // The inner max keeps the upper bound from dropping below kMinFreq at very low rates, as clamp
    // needs ordered bounds. At 48 kHz the bound is 21600 Hz.
    frequency = std::clamp (frequency, kMinFreq, std::max (static_cast<float> (0.45 * sampleRate), kMinFreq));
    glideHz = targetHz = frequency;
    designXo();

    reset();
    prepared = true;
    return true;
}

void MonoBass::setFrequency (float hz) noexcept
{
    if (! std::isfinite (hz))
        return;
    frequency = std::clamp (hz, kMinFreq, std::max (static_cast<float> (0.45 * sampleRate), kMinFreq));
    targetHz = frequency;
    // Nothing has been heard since the reset, so the corner may jump; otherwise process glides to
    // it.
    if (fresh)
    {
        glideHz = targetHz;
        designXo();
    }
}

void MonoBass::setLowWidth (float width) noexcept
{
    if (! std::isfinite (width))
        return;
    lowWidth = std::clamp (width, 0.0f, 1.0f);
    if (fresh)
    {
        lowRamp.snap (lowWidth);
        splitRamp.snap (splitTarget());
        return;
    }
    lowRamp.retarget (lowWidth);
    splitRamp.retarget (splitTarget());
}

void MonoBass::reset() noexcept
{
    lowRamp.snap (lowWidth);
    splitRamp.snap (splitTarget());
    glideHz = targetHz = frequency;
    designXo();
    clearCrossover();
    crossoverIdle = false;
    flushCounter = 0;
    fresh = true;
}

void MonoBass::designXo() noexcept
{
    const auto hz = static_cast<float> (glideHz);
    // Compared as floats, so glide steps too small to change the float corner cost no redesign.
    if (hz == xoHz)
        return;
    xoHz = hz;
    crossover.setFrequency (xoHz);
}

bool MonoBass::process (float* const* data, int numChannels, int numSamples) noexcept
{
    if (numSamples < 0 || numChannels < 0 || numChannels > 2 || ! prepared)
        return false;
    if (numSamples == 0)
        return true;
    fresh = false;

    if (isSwitchedOut())
    {
        switchOut();
        skipTime (numSamples);
        return true;
    }

    // The crossover is about to gather state, so the next switch-out has to clear it again.
    crossoverIdle = false;
    for (int i = 0; i < numSamples; ++i)
    {
        if (isSwitchedOut())
        {
            switchOut();
            skipTime (numSamples - i);
            return true;
        }

        const float left = numChannels > 0 ? data[0][i] : 0.0f;
        // A single channel is paired with itself, which makes its side zero.
        const float right = numChannels > 1 ? data[1][i] : left;

        const float low = lowRamp.advance();
        const float side = (left - right) * 0.5f;
        const float mix = splitRamp.advance();
        float lo = 0.0f, hi = 0.0f;
        crossover.processSample (0, side, lo, hi);
        // A mix of 1 returns the original side, and 0 the split one with its low band scaled. Left
        // 0.6 and right 0.2 give mid 0.4 and side 0.2, so a mix of 1 restores both.
        const float newSide = mix * side + (1.0f - mix) * (low * lo + hi);

        const float mid = (left + right) * 0.5f;
        if (numChannels > 0)
            data[0][i] = mid + newSide;
        if (numChannels > 1)
            data[1][i] = mid - newSide;

        // The counter carries over between calls, so the glide moves every 64 samples whatever the
        // block size.
        if (flushCounter < kCycle - 1)
        {
            ++flushCounter;
            continue;
        }
        flushCounter = 0;
        crossover.flushDenormals();
        glideOnce();
        designXo();
    }

    crossover.healPoison();
    return true;
}

void MonoBass::skipTime (int numSamples) noexcept
{
    // Wide enough for any count plus the cycle position.
    const long long total = static_cast<long long> (flushCounter) + numSamples;
    if (numSamples >= 1)
    {
        // Once both ramps have arrived, further steps change nothing, so a long skip ends early.
        for (int i = 0; i < numSamples && (lowRamp.isMoving() || splitRamp.isMoving()); ++i)
        {
            lowRamp.advance();
            splitRamp.advance();
        }
        flushCounter = (flushCounter + numSamples % kCycle) % kCycle;
    }

    if (glideHz == targetHz)
        return;
    // Runs as many glide steps as whole cycles have passed: from counter 60, skipping 70 samples
    // gives 130 / 64 = 2 steps and leaves the counter at 2.
    for (long long moves = total / kCycle; moves > 0 && glideHz != targetHz; --moves)
        glideOnce();
    designXo();
}

void MonoBass::glideOnce() noexcept
{
    if (glideHz == targetHz)
        return;
    const double d = (glideHz - targetHz) * glideFactor;
    const double next = targetHz + d;
    // Lands on the target once the distance is negligible or a step no longer moves the value;
    // otherwise the equality tests might never end the glide. From 200 to 100 Hz at 48 kHz the
    // first step reaches about 195.7.
    glideHz = next == glideHz || std::abs (d) < 1.0e-15 ? targetHz : next;
}

void MonoBass::switchOut() noexcept
{
    // Clears once per switched-out stretch, so the crossover later restarts from zero state
    // instead of an old tail, without repeating the work each block.
    if (! crossoverIdle)
        clearCrossover();
    crossoverIdle = true;
}

void MonoBass::clearCrossover() noexcept
{
    // Preparing the sections again at their own rate zeroes their states and keeps the design.
    crossover.prepare (sampleRate, 1);
}
} // namespace vendrel::stereo
