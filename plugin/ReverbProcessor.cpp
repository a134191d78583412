/*
 * Turns each host block into reverb: the loop player may first overwrite the input, the chain
 * renders it in sub-blocks, and a restart tail and the bypass crossfade go on top before metering.
 * prepareToPlay must run first because it sizes the scratch buffers; until then processBlock
 * outputs silence. Parameters are read once per block, so all its sub-blocks share one setting.
 * Resets are requested by a flag that the next block consumes, and saved state passes straight
 * through the workspace.
 */
#include "plugin/ReverbProcessor.h"

#include "editor/ReverbEditor.h"
#include "plugin/Card.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace reverb
{
namespace
{
using vendrel::space::reverb::ChainParams;
using vendrel::space::reverb::Readout;

double secondsSince (juce::int64 ticks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - ticks);
}

vendrel::appkit::UpdateChecker::Config releaseCheck (std::function<juce::PropertiesFile*()> settingsFile)
{
    auto config = vendrel::appkit::updateConfigFor (card::kCard, "v" REVERB_VERSION);
    config.settingsFile = std::move (settingsFile);
    return config;
}

bool isStereoOrMono (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

ReverbProcessor::ReverbProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Reverb", params::layout()), workspace (*this, parameters),
      updates (releaseCheck ([this] { return settings->file.get(); }))
{
    chain.duckEnabled = 0; // no ducking stage: its settings must not act

    raw.bind (parameters);
    auto bypassSwitch = params::makeBypass();
    // Kept before release() passes ownership to the processor; the audio thread reads the switch
    // through this pointer.
    bypass = bypassSwitch.get();
    addParameter (bypassSwitch.release()); // after the parameter state's own: the last a host sees
    loopPlayer.loops = vendrel::appkit::LoopPlayer::find (loopFolders());

    // The options menu writes these; they are read afresh at every call.
    workspace.mixLockAllowed = [this] { return settings->file->getBoolValue ("mixLockButton", false); };
    workspace.wetOnlyAllowed = [this] { return settings->file->getBoolValue ("wetOnlyButton", false); };
}

ReverbProcessor::~ReverbProcessor() = default;

const juce::String ReverbProcessor::getName() const
{
    return "Reverb";
}

juce::Array<juce::File> ReverbProcessor::loopFolders()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Both spellings are listed because a case-sensitive file system treats them as different
    // folders.
    return { home.getChildFile ("samples/Reverb"), home.getChildFile ("Samples/Reverb"),
             home.getChildFile ("vendrel/Reverb"), home.getChildFile ("Vendrel/Reverb") };
}

ChainParams ReverbProcessor::readParams() const noexcept
{
    auto p = raw.read();
    // Overrides only this copy, so the mix parameter keeps its own value for when wet-only ends.
    if (workspace.wetOnlyPublished.load())
        p.mix = 100.0f;
    return p;
}

void ReverbProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const ChainParams p = readParams();
    chain.prepare (sampleRate, p);

    // One sub-block covers the host's block; 256 more let a slightly larger block through in one piece.
    const auto scratch = static_cast<size_t> (std::max (samplesPerBlock, 1) + vendrel::space::reverb::Chain::kBlock);
    for (auto* buffer : { &wetMidTap, &wetSideTap, &dryLeft, &dryRight })
        buffer->assign (scratch, 0.0f);

    // 20 ms, 960 samples at 48 kHz.
    fade.length = std::max (1, static_cast<int> (std::lround (0.02 * sampleRate)));
    fade.position = bypass->get() ? fade.length : 0; // no crossfade into the current state

    telemetry.sampleRate.store (sampleRate);
    telemetry.taps.clear();
    loopPlayer.prepare (sampleRate);

    // 10 ms, 480 samples at 48 kHz; at least 1 because the fade divides by it.
    tailLength = std::max (1, static_cast<int> (std::lround (0.01 * sampleRate)));
    for (auto* buffer : { &tailLeft, &tailRight, &tailSilence })
        buffer->assign (static_cast<size_t> (tailLength), 0.0f);
    // A position equal to the length means no tail is fading.
    tailPos = tailLength;
    transport = 0;
    resetPending = false;
    prepared = true;
}

void ReverbProcessor::releaseResources() {}

void ReverbProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // Our own channel counts, never more than the buffer holds: a host may hand over extra channels.
    const int ins = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const int outs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int n = buffer.getNumSamples();
    // Empty scratch buffers would make maxSub 0, and the sub-block loop would never advance.
    if (! prepared || ins <= 0 || outs <= 0)
    {
        buffer.clear();
        return;
    }

    const auto t0 = juce::Time::getHighResolutionTicks();
    float* const* channels = buffer.getArrayOfWritePointers();
    loopPlayer.render (channels, std::min (ins, 2), n);
    const double loopSeconds = secondsSince (t0);

    const ChainParams p = readParams();
    // Taking and clearing the flag in one step keeps a request that arrives during this block for
    // the next one.
    if (resetPending.exchange (false))
    {
        chain.reset (p);
        tailPos = tailLength; // a fading tail is dropped
        transport = 0;
    }

    // 0 is no transport information, 1 stopped, 2 playing.
    int state = 0;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            state = position->getIsPlaying() ? 2 : 1;
    // Only a step from stopped to playing counts. After prepareToPlay or a reset transport is 0,
    // so a first block that is already playing does not restart the reverb.
    if (transport == 1 && state == 2)
    {
        // The host started playing: render what the reverb still holds as if its input went silent,
        // start the reverb afresh, and fade that tail out on top of the new sound.
        std::fill (tailLeft.begin(), tailLeft.end(), 0.0f);
        std::fill (tailRight.begin(), tailRight.end(), 0.0f);
        Readout discarded;
        // tailLeft is both left input and left output, hence the zeroing above; tailSilence is the
        // right input. This must precede the reset, which would discard the sound being saved. The
        // readout is dropped so the extra render does not reach the meters.
        chain.process (tailLeft.data(), tailRight.data(), tailSilence.data(), tailLength, p, discarded, nullptr,
                       nullptr);
        chain.reset (p);
        tailPos = 0;
    }
    transport = state;

    const bool bypassed = bypass->get();
    // Read once, so the wet taps are published only in blocks where the chain was asked to fill
    // them.
    const bool tapping = telemetry.consumers.load() > 0;
    if (tapping && telemetry.clearRequest.exchange (false))
        telemetry.taps.clear();

    double reverbSeconds = 0.0;
    double analyzerSeconds = 0.0;
    // If prepared for 512 samples this is 768, and a block of 1700 runs as 768, 768 and 164.
    const int maxSub = static_cast<int> (wetMidTap.size());
    for (int s = 0; s < n; s += maxSub)
    {
        const int k = std::min (maxSub, n - s);
        float* left = channels[0] + s;
        float* outRight = outs >= 2 ? channels[1] + s : nullptr;
        const float* inRight = ins >= 2 ? channels[1] + s : left; // a mono input feeds both sides

        const auto ta = juce::Time::getHighResolutionTicks();
        if (tapping)
            telemetry.taps.input->writeMid (left, inRight, k);
        // Position 0 is fully wet, so the dry copy is skipped only when bypass is off and its fade
        // has finished. It must be taken before the chain overwrites the channels in place.
        const bool crossfading = bypassed || fade.position != 0;
        if (crossfading)
        {
            std::copy (left, left + k, dryLeft.begin());
            std::copy (inRight, inRight + k, dryRight.begin());
        }

        const auto tb = juce::Time::getHighResolutionTicks();
        Readout readout;
        // Runs during bypass too, so the reverb keeps following the input.
        chain.process (left, outRight, inRight, k, p, readout, tapping ? wetMidTap.data() : nullptr,
                       tapping ? wetSideTap.data() : nullptr);

        // tailPos outlives the sub-block and the callback, so the fade carries on across short
        // blocks.
        for (int i = 0; i < k && tailPos < tailLength; ++i, ++tailPos)
        {
            const double r = static_cast<double> (tailLength - tailPos) / tailLength;
            // A smooth S-curve: gain 1 at the first sample, so the old sound continues without a
            // step, 0.5 halfway, and close to 0 at the end.
            const auto g = static_cast<float> (r * r * (3.0 - 2.0 * r));
            left[i] += tailLeft[static_cast<size_t> (tailPos)] * g;
            if (outRight != nullptr)
                outRight[i] += tailRight[static_cast<size_t> (tailPos)] * g;
        }

        // Applied after the tail is added, so bypassing fades that out as well.
        if (crossfading)
        {
            float* out[] = { left, outRight };
            const float* dry[] = { dryLeft.data(), dryRight.data() };
            fade.apply (out, dry, outRight != nullptr ? 2 : 1, k, bypassed);
        }
        const auto tc = juce::Time::getHighResolutionTicks();

        telemetry.meter (readout, k);
        if (tapping)
        {
            telemetry.taps.wetMid->write (wetMidTap.data(), k);
            telemetry.taps.wetSide->write (wetSideTap.data(), k);
        }
        const auto td = juce::Time::getHighResolutionTicks();
        reverbSeconds += juce::Time::highResolutionTicksToSeconds (tc - tb);
        analyzerSeconds += juce::Time::highResolutionTicksToSeconds ((tb - ta) + (td - tc));
    }

    telemetry.publishIfTaken();
    if (tapping)
    {
        const auto te = juce::Time::getHighResolutionTicks();
        telemetry.taps.publishIfDue (telemetry.order.load(), getSampleRate());
        analyzerSeconds += secondsSince (te);
    }

    // The chain writes at most two channels; further outputs would otherwise pass on whatever the
    // host left there.
    for (int c = 2; c < outs; ++c)
        buffer.clear (c, 0, n);

    // The last entry spans the whole callback, including the other three, so the stages must not
    // be summed.
    const double stageSeconds[LoadStats::kStages] = { reverbSeconds, analyzerSeconds, loopSeconds, secondsSince (t0) };
    loadStats.add (stageSeconds, n, getSampleRate());
}

double ReverbProcessor::getTailLengthSeconds() const
{
    const ChainParams p = raw.read();
    const double decay = p.decay < 0.25f ? 0.625 : std::min (static_cast<double> (p.decay), 10.0) * 2.5;
    return std::max (static_cast<double> (p.bass), 1.0) * decay + 0.5;
}

bool ReverbProcessor::acceptsMidi() const
{
    return false;
}

bool ReverbProcessor::producesMidi() const
{
    return false;
}

// Leaves the work to processBlock, so the chain is not reset in the middle of a render.
void ReverbProcessor::reset()
{
    resetPending = true;
}

juce::AudioProcessorParameter* ReverbProcessor::getBypassParameter() const
{
    return bypass;
}

juce::AudioProcessorEditor* ReverbProcessor::createEditor()
{
    return new ReverbEditor (*this);
}

bool ReverbProcessor::hasEditor() const
{
    return true;
}

int ReverbProcessor::getNumPrograms()
{
    return 1;
}

int ReverbProcessor::getCurrentProgram()
{
    return 0;
}

void ReverbProcessor::setCurrentProgram (int) {}

const juce::String ReverbProcessor::getProgramName (int)
{
    return {};
}

void ReverbProcessor::changeProgramName (int, const juce::String&) {}

void ReverbProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    workspace.save (destData);
}

void ReverbProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    workspace.restore (data, sizeInBytes);
}

// Mono input is accepted, but the output must be stereo; a disabled input is refused.
bool ReverbProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && isStereoOrMono (layouts.getMainInputChannelSet());
}
} // namespace reverb
