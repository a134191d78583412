/*
 * Drives the whole processor as a host would, block by block, and checks the audio, the bus
 * layouts, the saved state and the data meant for an editor. Many tests run two or three Rigs on
 * the same noise and compare them bit for bit, so one processor serves as the reference for
 * another. This works only while both have the same history: the same blocks, settings and prepare
 * calls. A Rig prepares its processor when built; a test that needs a different starting state,
 * such as bypass without a fade, changes it and prepares again.
 */
#include "plugin/ReverbProcessor.h"

#include "plugin/Card.h"
#include "plugin/PluginFactory.h"
#include "tests/plugin/WavFile.h"
#include "tests/support/Noise.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/ThreadWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace reverb
{
namespace
{
using testing_support::Noise;

// Fills one channel after the other from the source, so left and right differ and each call
// continues the sequence. Two processors hear the same signal only if they are given the same
// buffer, not two calls of this function.
juce::AudioBuffer<float> noise (int channels, int n, Noise& source)
{
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, source.next());
    return buffer;
}

juce::AudioBuffer<float> silence (int channels, int n)
{
    // A new AudioBuffer has undefined contents until it is cleared.
    juce::AudioBuffer<float> buffer (channels, n);
    buffer.clear();
    return buffer;
}

// A transport that reports nothing but the playing flag. Tests flip the flag between blocks, and
// the processor learns of it when it next asks for the position.
struct FakePlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }

    bool playing = false;
};

// A prepared processor, driven the way a host drives it.
struct Rig
{
    explicit Rig (double sampleRate = 48000.0, int blockSize = 512, bool monoInput = false)
    {
        if (monoInput)
        {
            // The layout is changed before preparing, because the processor has to be prepared for
            // the channels it will get.
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            EXPECT_TRUE (processor->setBusesLayout (layout));
        }
        // Stores the rate and block size in the JUCE base class; prepareToPlay() alone does not do
        // that, so a host makes both calls.
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    // Takes the value in the parameter's own unit, for example 64 for a mix of 64, and converts it
    // to the 0 to 1 range that hosts use. The id must name an existing parameter.
    void set (const char* id, float value)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void setBypass (bool on) { processor->bypass->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    // Processing works in place, so this runs on a copy and leaves the input intact for later
    // comparison or for a second processor.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        auto buffer = input;
        process (buffer);
        return buffer;
    }

    // What an editor does to become the telemetry's consumer.
    void registerConsumer (int order = 14)
    {
        // The count is raised last: by the time the processor sees a consumer, the order and both
        // requests are in place and the old frame is dropped.
        auto& t = processor->telemetry;
        t.order = order;
        t.resetRequest = true;
        t.fresh = false;
        t.clearRequest = true;
        ++t.consumers;
    }

    // The member initialiser runs before the constructor body, which already needs the processor.
    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
};

// Compares for exact equality, from sample `from` to the end of `a`, so `b` must be at least as
// long. A mismatch ends this helper at the first differing sample, but the calling test goes on.
void expectSameChannel (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b,
                        int channelB, int from = 0)
{
    for (int i = from; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (channelA, i), b.getSample (channelB, i)) << "sample " << i;
}

bool allFinite (const juce::AudioBuffer<float>& buffer, int channels)
{
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}
} // namespace

TEST (ReverbProcessor, ExposesTheParametersThenBypassAndTwoStereoBuses)
{
    std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
    auto* processor = dynamic_cast<ReverbProcessor*> (made.get());
    ASSERT_NE (processor, nullptr);
    // The object must start on a 64-byte boundary when it comes from the factory too, not only
    // when a test makes it directly.
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (processor) % 64, 0u);
    EXPECT_EQ (processor->getName(), "Reverb");
    EXPECT_EQ (processor->parameters.state.getType().toString(), "Reverb");

    const auto& all = processor->getParameters();
    // The 28 include bypass, which must stay last; adding a parameter changes this number.
    ASSERT_EQ (all.size(), 28);
    EXPECT_EQ (all.getLast(), processor->bypass);
    EXPECT_EQ (processor->getBypassParameter(), processor->bypass);
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_EQ (processor->getNumPrograms(), 1);

    using Set = juce::AudioChannelSet;
    // Asks about a layout without applying it, so the processor keeps its two stereo buses
    // throughout.
    const auto supports = [processor] (const Set& in, const Set& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return processor->checkBusesLayoutSupported (layout);
    };
    // Mono or stereo may go in, but only stereo comes out, and the input cannot be switched off.
    EXPECT_TRUE (supports (Set::stereo(), Set::stereo()));
    EXPECT_TRUE (supports (Set::mono(), Set::stereo()));
    EXPECT_FALSE (supports (Set::stereo(), Set::mono()));
    EXPECT_FALSE (supports (Set::disabled(), Set::stereo()));
    EXPECT_FALSE (supports (Set::quadraphonic(), Set::stereo()));
}

TEST (ReverbProcessor, OwnsTheReleaseCheckerOfThisBuildOnItsSettingsFileAndStartsNoThread)
{
    const testing_support::ThreadWatch watch;
    const auto processor = std::make_unique<ReverbProcessor>();
    const auto& config = processor->updates.config;
    EXPECT_EQ (config.currentVersion, juce::String ("v") + REVERB_PROJECT_VERSION);
    EXPECT_EQ (config.siteProduct.toStdString(), card::kCard.siteProduct);
    EXPECT_EQ (config.productToken.toStdString(), card::kCard.productToken);
    // The callback is checked before it is called on the next line. It must hand out the same
    // settings file object that the processor holds, not a second one on the same path.
    ASSERT_TRUE (config.settingsFile);
    EXPECT_EQ (config.settingsFile(), processor->settings->file.get());
    EXPECT_EQ (watch.started(), 0);
}

// Without a prepareToPlay() call the buffer must come back cleared rather than passed through, and
// no telemetry frame may be published.
TEST (ReverbProcessor, SilencesBlocksUntilPrepared)
{
    auto processor = std::make_unique<ReverbProcessor>();
    Noise source;
    auto buffer = noise (2, 256, source);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_FALSE (processor->telemetry.fresh);
}

TEST (ReverbProcessor, BypassCrossfadesToTheExactDryInputAndBackIntoAKeptTail)
{
    Rig rig (44100.0, 441);
    Noise source;
    // Ten blocks of 441 samples are 100 ms at 44.1 kHz, enough to give the reverb a tail.
    for (int b = 0; b < 10; ++b)
        rig.run (noise (2, 441, source));

    rig.setBypass (true);
    const auto in1 = noise (2, 441, source);
    const auto out1 = rig.run (in1);
    EXPECT_NE (out1.getSample (0, 440), in1.getSample (0, 440)); // still crossfading after 10 ms
    const auto in2 = noise (2, 441, source);
    const auto out2 = rig.run (in2);
    // 882 samples (20 ms) after the switch the output is the input, bit for bit.
    expectSameChannel (out2, 0, in2, 0, 441);
    expectSameChannel (out2, 1, in2, 1, 441);
    // This block begins 882 samples after the switch, so all of it lies past the crossfade and is
    // compared from its first sample.
    const auto in3 = noise (2, 441, source);
    const auto out3 = rig.run (in3);
    expectSameChannel (out3, 0, in3, 0);

    // The way back takes 882 samples as well. Two silent blocks cover it, so the third holds the
    // reverb alone, with no dry signal to lift the level.
    rig.setBypass (false);
    for (int b = 0; b < 2; ++b)
        rig.run (silence (2, 441));
    const auto tail = rig.run (silence (2, 441)); // the chain ran underneath: its tail is still there
    EXPECT_GT (tail.getMagnitude (0, 441), 1.0e-3f);
}

TEST (ReverbProcessor, PreparedWhileBypassedStartsDryWithoutAFade)
{
    Rig rig;
    rig.setBypass (true);
    // Preparing again with bypass already on makes the dry signal the starting state. In the
    // crossfade test bypass is switched after preparing, and there the change is faded.
    rig.processor->prepareToPlay (48000.0, 512);
    Noise source;
    const auto in = noise (2, 512, source);
    const auto out = rig.run (in);
    expectSameChannel (out, 0, in, 0);
    expectSameChannel (out, 1, in, 1);
}

// When the host starts playing, the reverb restarts from silence and the tail it held fades out on top:
// the output is a fresh processor's plus the old tail (what the reverb gives for silence) times a
// smoothstep falling over 10 ms, and then the fresh processor's alone.
TEST (ReverbProcessor, HostStartingPlaybackRestartsTheReverbUnderAFadingTail)
{
    FakePlayHead transport;
    // Three processors split the expected output into its parts: `playing` sees the transport
    // start, `held` keeps the old tail, and `fresh` has never heard anything.
    Rig playing, held, fresh;
    playing.processor->setPlayHead (&transport);
    held.processor->setPlayHead (&transport);
    Noise source;
    // Eight blocks of 480 samples, 80 ms at 48 kHz, give `playing` and `held` identical histories
    // while the transport is stopped.
    for (int b = 0; b < 8; ++b)
    {
        const auto in = noise (2, 480, source);
        playing.run (in);
        held.run (in);
    }

    transport.playing = true;
    held.processor->setPlayHead (nullptr); // stays where it was: its silent block is the captured tail
    const auto in = noise (2, 480, source);
    const auto out = playing.run (in);
    const auto freshOut = fresh.run (in);
    const auto oldTail = held.run (silence (2, 480));
    ASSERT_GT (oldTail.getMagnitude (0, 480), 1.0e-3f);
    for (int i = 0; i < 480; ++i)
    {
        // r falls from 1 at the first sample to 1/480 at the last. Halfway, at i = 240, r is 0.5
        // and the gain is 0.25 * (3 - 1) = 0.5; at i = 120, r is 0.75 and the gain is about 0.844.
        const double r = (480.0 - i) / 480.0;
        const auto g = static_cast<float> (r * r * (3.0 - 2.0 * r));
        for (int c = 0; c < 2; ++c)
            ASSERT_FLOAT_EQ (out.getSample (c, i), freshOut.getSample (c, i) + oldTail.getSample (c, i) * g)
                << "channel " << c << " sample " << i;
    }

    // The 480 samples of the fade are used up, so from here the comparison is exact instead of
    // within rounding.
    const auto next = noise (2, 480, source);
    const auto after = playing.run (next);
    expectSameChannel (after, 0, fresh.run (next), 0);

    // Playing on, or stopping, restarts nothing; only a new start from a stop does.
    transport.playing = false;
    // `playing` has now gone from playing to stopped, while `fresh` has no transport at all; they
    // still match, so the stop left the reverb's state alone.
    const auto more = noise (2, 480, source);
    expectSameChannel (playing.run (more), 1, fresh.run (more), 1);
}

TEST (ReverbProcessor, AResetDuringTheTailFadeDropsTheTail)
{
    FakePlayHead transport;
    Rig playing, fresh;
    playing.processor->setPlayHead (&transport);
    Noise source;
    for (int b = 0; b < 8; ++b)
        playing.run (noise (2, 480, source));
    transport.playing = true;
    playing.run (noise (2, 100, source)); // the fade has 380 samples to go

    // The reset must clear both the reverb and the remains of the old tail. The next block then
    // equals that of an unused processor from its first sample.
    playing.processor->reset();
    const auto in = noise (2, 480, source);
    const auto out = playing.run (in);
    expectSameChannel (out, 0, fresh.run (in), 0);
}

TEST (ReverbProcessor, MonoInputFeedsBothSidesOfTheReverb)
{
    Rig mono (48000.0, 512, true), stereo;
    ASSERT_EQ (mono.processor->getTotalNumInputChannels(), 1);
    Noise source;
    const auto in = noise (1, 512, source);
    // The reference is a stereo processor given the same signal on both sides; the mono one must
    // produce exactly that from its single input.
    juce::AudioBuffer<float> both (2, 512);
    both.copyFrom (0, 0, in, 0, 0, 512);
    both.copyFrom (1, 0, in, 0, 0, 512);
    auto monoBuffer = both; // the host's buffer has both output channels; only the first carries input
    monoBuffer.clear (1, 0, 512);
    mono.process (monoBuffer);
    const auto stereoOut = stereo.run (both);
    expectSameChannel (monoBuffer, 0, stereoOut, 0);
    expectSameChannel (monoBuffer, 1, stereoOut, 1);

    mono.setBypass (true);
    // Preparing again while bypassed skips the crossfade, so the whole block is dry. The one input
    // channel must then appear on both outputs, although the second came in silent.
    mono.processor->prepareToPlay (48000.0, 512);
    auto bypassed = both;
    bypassed.clear (1, 0, 512);
    mono.process (bypassed);
    expectSameChannel (bypassed, 0, in, 0);
    expectSameChannel (bypassed, 1, in, 0);
}

TEST (ReverbProcessor, WorksOnItsOwnChannelsWhateverTheBufferHolds)
{
    Rig two, four;
    Noise source;
    const auto in = noise (2, 256, source);
    juce::AudioBuffer<float> wide (4, 256);
    // Channels 0 to 3 receive input channels 0, 1, 0, 1, so the two extra channels hold a known
    // signal that must come back unchanged.
    for (int c = 0; c < 4; ++c)
        wide.copyFrom (c, 0, in, c % 2, 0, 256);
    four.process (wide);
    const auto out = two.run (in);
    expectSameChannel (wide, 0, out, 0);
    expectSameChannel (wide, 1, out, 1);
    expectSameChannel (wide, 2, in, 0); // not ours: left alone
    expectSameChannel (wide, 3, in, 1);

    // The opposite case: the buffer has one channel although the processor is set up for two. Only
    // finite output is required here.
    Rig narrow;
    auto single = noise (1, 256, source);
    narrow.process (single);
    EXPECT_TRUE (allFinite (single, 1));
}

// A host block larger than the prepared size is processed in parts of at most the prepared size plus 256,
// the scratch buffers' size: it gives exactly what those parts give played one by one, with the spectrum taps
// fed and the bypass crossfade running through it.
TEST (ReverbProcessor, ALargeHostBlockGivesWhatItsPreparedSizePartsGive)
{
    Rig whole, parts;
    Noise source;
    for (int b = 0; b < 4; ++b) // a reverb that sounds when the crossfade begins
    {
        const auto warmUp = noise (2, 512, source);
        whole.run (warmUp);
        parts.run (warmUp);
    }
    // Both rigs switch at the same point in their histories. The consumer is registered after the
    // warm-up, so the tap counts checked below start with the large block.
    for (auto* rig : { &whole, &parts })
    {
        rig->registerConsumer();
        rig->setBypass (true);
    }
    const auto in = noise (2, 2000, source);
    const auto out = whole.run (in);

    juce::AudioBuffer<float> joined (2, 2000);
    int offset = 0;
    // The prepared size of 512 plus 256 gives parts of at most 768, and 2000 splits into 768 + 768
    // + 464. If the scratch size changes, these numbers must follow.
    for (int size : { 768, 768, 464 })
    {
        juce::AudioBuffer<float> part (2, size);
        for (int c = 0; c < 2; ++c)
            part.copyFrom (c, 0, in, c, offset, size);
        parts.process (part);
        for (int c = 0; c < 2; ++c)
            joined.copyFrom (c, offset, part, c, 0, size);
        offset += size;
    }
    expectSameChannel (out, 0, joined, 0);
    expectSameChannel (out, 1, joined, 1);
    float heard = 0.0f; // the reverb under the 20 ms crossfade, before the output is the dry input alone
    // 960 samples are 20 ms at 48 kHz. Without this check the equality above would also hold for
    // two outputs that were nothing but the dry input.
    for (int i = 0; i < 960; ++i)
        heard = std::max (heard, std::abs (out.getSample (0, i) - in.getSample (0, i)));
    EXPECT_GT (heard, 1.0e-3f);

    // Each entry points to a member of Taps, so the same tap is picked from both processors. The
    // written count and the stored samples must both match, which shows that no part was skipped
    // or fed twice.
    for (const auto tap : { &views::Taps::input, &views::Taps::wetMid, &views::Taps::wetSide })
    {
        const auto& a = *(whole.processor->telemetry.taps.*tap);
        const auto& b = *(parts.processor->telemetry.taps.*tap);
        ASSERT_EQ (a.written, 2000u);
        ASSERT_EQ (b.written, 2000u);
        EXPECT_TRUE (std::equal (a.ring, a.ring + 2000, b.ring));
    }
}

TEST (ReverbProcessor, PlaysTheDemoLoopInPlaceOfTheInputUnlessItsLockIsBusy)
{
    // The left channel is a sine and the right a constant, so swapped or mixed channels would
    // show. At 4800 samples the loop does not reach its end within one block of 512.
    const auto file = test::writeWav (
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("loop.wav"), 48000.0, 2, 4800, 32,
        [] (int c, int i) { return c == 0 ? 0.5f * std::sin (0.01f * static_cast<float> (i)) : -0.25f; });

    Rig rig;
    // Bypassed from the start, the output is the dry signal itself, so the loop can be compared
    // without any reverb on it.
    rig.setBypass (true);
    rig.processor->prepareToPlay (48000.0, 512);
    auto& player = rig.processor->loopPlayer;
    ASSERT_TRUE (player.load (file));
    player.playing = true;

    Noise source;
    const auto live = noise (2, 512, source);
    const auto out = rig.run (live);
    for (int i = 0; i < 512; i += 37)
    {
        EXPECT_FLOAT_EQ (out.getSample (0, i), 0.5f * std::sin (0.01f * static_cast<float> (i)));
        EXPECT_EQ (out.getSample (1, i), -0.25f);
    }
    // The file and the processor both run at 48 kHz, so the position moves one step per sample.
    EXPECT_EQ (player.readPos, 512.0);

    {
        // SpinLock is not re-entrant, so holding it on this thread makes the processor's attempt
        // fail just as another thread would. The block must keep the live input, and the read
        // position must not move.
        const juce::SpinLock::ScopedLockType busy (player.lock);
        const auto kept = rig.run (live);
        expectSameChannel (kept, 0, live, 0);
        expectSameChannel (kept, 1, live, 1);
    }
    EXPECT_EQ (player.readPos, 512.0);
}

TEST (ReverbProcessor, PublishesAFrameThenAccumulatesUntilItIsTaken)
{
    Rig rig;
    auto& telemetry = rig.processor->telemetry;
    Noise source;
    // The first block publishes a frame even though no consumer is registered; from then on
    // `fresh` stays set until someone takes the frame.
    rig.run (noise (2, 512, source));
    ASSERT_TRUE (telemetry.fresh);
    EXPECT_EQ (telemetry.frame.seq, 1u);
    EXPECT_GT (telemetry.frame.peakDry, -20.0f);
    EXPECT_EQ (telemetry.frame.engine, 3);

    rig.set ("mode", 1.0f);
    rig.run (noise (2, 512, source));
    EXPECT_EQ (telemetry.frame.seq, 1u); // not taken: blocks accumulate

    // A consumer registering drops the stale frame; its first frame covers only what follows.
    rig.registerConsumer();
    // The previous noise block was accumulated but not published. A peak at the -120 floor after a
    // silent block shows that registering discarded it, while the sequence number simply continues
    // with 2.
    rig.run (silence (2, 512));
    ASSERT_TRUE (telemetry.fresh);
    EXPECT_EQ (telemetry.frame.seq, 2u);
    EXPECT_EQ (telemetry.frame.peakDry, -120.0f);
    EXPECT_EQ (telemetry.frame.engine, 4);
}

TEST (ReverbProcessor, FeedsTheSpectrumTapsOnlyWhileAConsumerIsRegistered)
{
    Rig rig (48000.0, 1024);
    auto& taps = rig.processor->telemetry.taps;
    Noise source;
    // Twenty blocks pass with nobody registered, and the taps must not receive a single sample.
    for (int b = 0; b < 20; ++b)
        rig.run (noise (2, 1024, source));
    EXPECT_EQ (taps.input->written, 0u);
    EXPECT_FALSE (taps.wetMid->ready);

    // Order 10 means snapshots of 1024 samples, which is exactly one block, so one run is enough
    // to publish.
    rig.registerConsumer (10);
    const auto in = noise (2, 1024, source);
    rig.run (in);
    for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
    {
        ASSERT_TRUE (tap->ready);
        EXPECT_EQ (tap->size, 1024);
        EXPECT_EQ (tap->order, 10);
    }
    // The input tap holds the mean of left and right. Every 101st sample is checked, which spreads
    // ten or so probes over the block.
    for (int i = 0; i < 1024; i += 101)
        EXPECT_EQ (taps.input->snapshot[i], (in.getSample (0, i) + in.getSample (1, i)) * 0.5f);
    EXPECT_GT (taps.wetMid->snapshot[1023] * taps.wetMid->snapshot[1023], 0.0f);

    // Once the last consumer leaves, the written count stands still although audio keeps running.
    --rig.processor->telemetry.consumers;
    const auto written = taps.input->written;
    rig.run (in);
    EXPECT_EQ (taps.input->written, written);
}

TEST (ReverbProcessor, KeepsLoadStatisticsPerStage)
{
    Rig rig;
    rig.registerConsumer();
    Noise source;
    // Twelve blocks of 512 are 6144 samples, or 128 ms at 48 kHz. That passes the 100 ms mark once
    // and not twice, hence exactly one step of the history index.
    for (int b = 0; b < 12; ++b) // more than 100 ms of audio
        rig.run (noise (2, 512, source));
    const auto& stats = rig.processor->loadStats;
    EXPECT_GT (stats.worst[0], 0.0f);
    EXPECT_GT (stats.worst[3], 0.0f);
    // Entry 3 can never be below entry 0, whatever the machine's speed; actual load values vary
    // too much to compare with constants.
    EXPECT_GE (stats.worst[3], stats.worst[0]);
    EXPECT_GT (stats.smoothedTotal, 0.0f);
    EXPECT_EQ (stats.historyIndex, 1);
    EXPECT_GT (stats.history[1], 0.0f);
}

TEST (ReverbProcessor, TailLengthFollowsTheModesDecayAndTheBassFactor)
{
    struct Case
    {
        float mode;
        const char* decayId;
        float decay;
        float bass;
        double seconds;
    };
    // The expected seconds fit 2.5 * decay * bass + 0.5, with a bass factor below 1 counted as 1.
    // The first case is 2.5 * 1.3 + 0.5 = 3.75, the second 2.5 * 10 * 2 + 0.5 = 50.5, and the
    // third 2.5 * 0.25 + 0.5 = 1.125 despite its factor of 0.5.
    const Case cases[] = { { 3.0f, "decayroom", 1.3f, 1.0f, 3.75 },
                           { 0.0f, "decayplate", 10.0f, 2.0f, 50.5 },
                           { 2.0f, "decayambience", 0.25f, 0.5f, 1.125 } };
    Rig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.decayId);
        rig.set ("mode", c.mode);
        rig.set (c.decayId, c.decay);
        rig.set ("bass", c.bass);
        EXPECT_NEAR (rig.processor->getTailLengthSeconds(), c.seconds, 1.0e-5);
    }
}

TEST (ReverbProcessor, StateRoundTripsTheParameters)
{
    Rig source;
    source.set ("mode", 2.0f);
    source.set ("mix", 64.0f);
    juce::MemoryBlock blob;
    source.processor->getStateInformation (blob);

    Rig target;
    target.processor->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_EQ (target.processor->raw.read().mode, 2.0f);
    EXPECT_FLOAT_EQ (target.processor->raw.read().mix, 64.0f);

    // Data that is not a saved state must leave the current parameters as they were, so the mix
    // restored above is still 64.
    const char junk[] = "not a state";
    target.processor->setStateInformation (junk, sizeof (junk));
    EXPECT_FLOAT_EQ (target.processor->raw.read().mix, 64.0f);
}

// Everything the audio thread does, at block sizes from 1 to beyond the prepared size, with an editor
// registered, the loop playing, bypass switching and the host starting: no allocation, no lock.
TEST (ReverbProcessor, ProcessBlockAllocatesAndLocksNothing)
{
    // A mono file at 44.1 kHz in a stereo processor at 48 kHz, so the guarded blocks also cover
    // playing a loop whose format differs from the output.
    const auto file =
        test::writeWav (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("guard.wav"),
                        44100.0, 1, 1000, 16, [] (int, int i) { return i == 10 ? 0.5f : 0.0f; });

    FakePlayHead transport;
    Rig rig (48000.0, 512);
    rig.processor->setPlayHead (&transport);
    rig.registerConsumer (12);
    ASSERT_TRUE (rig.processor->loopPlayer.load (file));
    rig.processor->loopPlayer.playing = true;

    Noise source;
    int block = 0;
    for (int size : { 1, 64, 512, 777, 2000, 1, 4096 })
    {
        SCOPED_TRACE (size);
        // The inputs are made in advance because creating buffers allocates memory, which must not
        // happen under the guard.
        std::vector<juce::AudioBuffer<float>> inputs;
        for (int b = 0; b < 4; ++b)
            inputs.push_back (noise (2, size, source));
        for (auto& buffer : inputs)
        {
            // The steps 3, 5 and 7 make the events fall together in varying ways over the 28
            // blocks. The transport plays for a single block at each multiple of 5, so every one
            // of those is a new start from a stop.
            rig.setBypass (++block % 3 == 0);
            transport.playing = block % 5 == 0;
            if (block % 7 == 0)
                rig.processor->reset();
            juce::MidiBuffer midi;
            // Counting begins here, after the parameter change, the reset and the MIDI buffer, so
            // only processBlock() is measured.
            testing_support::RealtimeGuard guard;
            rig.processor->processBlock (buffer, midi);
            EXPECT_EQ (guard.allocations(), 0);
            EXPECT_EQ (guard.locks(), 0);
        }
        rig.processor->telemetry.fresh = false; // an editor takes the frames meanwhile
        for (auto* tap : { rig.processor->telemetry.taps.input.get(), rig.processor->telemetry.taps.wetMid.get() })
            tap->ready = false;
    }
}

// Like a plug-in validator: random settings before every block, random block sizes, every rate a host
// may ask for. The output must stay finite and bounded.
TEST (ReverbProcessor, StaysFiniteUnderRandomAutomationAtEveryRate)
{
    Noise dice;
    // Shifts the noise by half, to the 0 to 1 range that normalised parameter values need.
    const auto roll = [&dice] { return dice.next() + 0.5f; };
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        // Prepared sizes run from 64 to about 1024 samples.
        const int prepared = 64 + static_cast<int> (roll() * 960.0f);
        Rig rig (rate, prepared);
        rig.registerConsumer();
        auto& params = rig.processor->getParameters();
        Noise source;
        int rendered = 0;
        while (rendered < static_cast<int> (0.25 * rate))
        {
            // The list includes the mode and bypass, so both may change before each block.
            for (auto* p : params)
                p->setValueNotifyingHost (roll());
            // Up to twice the prepared size plus 300, which goes beyond one scratch buffer and
            // makes some blocks run in several parts.
            const int size = 1 + static_cast<int> (roll() * static_cast<float> (2 * prepared + 300));
            auto buffer = noise (2, size, source);
            buffer.applyGain (4.0f * roll());
            rig.process (buffer);
            ASSERT_TRUE (allFinite (buffer, 2)) << "after " << rendered << " samples";
            // A loose bound: it lets loud resonances pass but catches feedback that grows without
            // limit before it reaches infinity.
            ASSERT_LT (buffer.getMagnitude (0, size), 1000.0f);
            rendered += size;
        }
    }
}
} // namespace reverb
