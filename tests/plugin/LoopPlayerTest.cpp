#include "plugin/LoopPlayer.h"

#include "tests/plugin/WavFile.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace vendrel::appkit
{
namespace
{
using reverb::test::writeWav;

juce::File scratchFolder (const char* name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

float ramp (int, int k)
{
    return 0.25f * static_cast<float> (k);
}

// Makes the file's data chunk claim a different size, as a damaged or hostile header would.
void claimDataBytes (const juce::File& file, juce::uint32 bytes)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    auto* raw = static_cast<char*> (data.getData());
    for (size_t i = 12; i + 8 <= data.getSize(); ++i)
        if (std::memcmp (raw + i, "data", 4) == 0)
        {
            const auto le = juce::ByteOrder::swapIfBigEndian (bytes);
            std::memcpy (raw + i + 4, &le, 4);
            ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
            return;
        }
    FAIL() << "no data chunk";
}

struct Block
{
    explicit Block (int n, float fill = -1.0f)
        : left (static_cast<size_t> (n), fill), right (static_cast<size_t> (n), fill)
    {
    }
    float* const* channels() { return pointers; }

    std::vector<float> left, right;
    float* pointers[2] = { left.data(), right.data() };
};

// Loads a loop and starts it the way the editor does: load when nothing is loaded, then play.
void start (LoopPlayer& player)
{
    juce::String name;
    {
        const juce::SpinLock::ScopedLockType hold (player.lock);
        name = player.name;
    }
    if (name.isEmpty() && ! player.loops.isEmpty())
        player.load (player.loops.getFirst());
    const juce::SpinLock::ScopedLockType hold (player.lock);
    if (player.name.isNotEmpty())
        player.playing = true;
}

void stop (LoopPlayer& player)
{
    player.playing = false;
    const juce::SpinLock::ScopedLockType hold (player.lock);
    player.readPos = 0.0;
}
} // namespace

TEST (LoopPlayer, FindsAudioFilesPerFolderInNaturalOrder)
{
    const auto first = scratchFolder ("samples/Reverb");
    const auto second = scratchFolder ("Vendrel/Reverb");
    for (const char* name : { "take10.wav", "take2.wav", "take1.aiff", ".hidden.flac", "notes.txt", "x.aif" })
        first.getChildFile (name).replaceWithText ("");
    first.getChildFile ("nested").createDirectory();
    first.getChildFile ("nested/deep.wav").replaceWithText ("");
    second.getChildFile ("a.wav").replaceWithText ("");

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto found = LoopPlayer::find ({ first, home.getChildFile ("missing/Reverb"), second, first });

    juce::StringArray names;
    for (const auto& file : found)
        names.add (file.getParentDirectory().getParentDirectory().getFileName() + "/" + file.getFileName());
    EXPECT_EQ (names.joinIntoString (" "),
               "samples/.hidden.flac samples/take1.aiff samples/take2.wav samples/take10.wav "
               "samples/x.aif Vendrel/a.wav samples/.hidden.flac samples/take1.aiff "
               "samples/take2.wav samples/take10.wav samples/x.aif");
    EXPECT_TRUE (LoopPlayer::find ({}).isEmpty());
}

TEST (LoopPlayer, ResamplesLinearlyAndWrapsKeepingTheFraction)
{
    const auto folder = scratchFolder ("loops");
    constexpr int kLength = 50;
    LoopPlayer player;
    player.prepare (48000.0);
    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("ramp.wav"), 44100.0, 1, kLength, 32, ramp)));
    EXPECT_EQ (player.name, "ramp");
    player.playing = true;

    constexpr int n = 120; // more than two turns of the loop
    Block block (n);
    {
        const testing_support::RealtimeGuard guard;
        player.render (block.channels(), 2, n);
        EXPECT_EQ (guard.allocations(), 0);
        EXPECT_EQ (guard.locks(), 0);
    }

    const double step = 44100.0 / 48000.0;
    EXPECT_DOUBLE_EQ (step, 0.91875);
    double pos = 0.0;
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE (i);
        const double expected = pos < kLength - 1 ? 0.25 * pos // between two samples of the ramp
                                                  : 0.25 * (kLength - 1) * (kLength - pos); // last back to first
        EXPECT_NEAR (block.left[static_cast<size_t> (i)], expected, 1.0e-4);
        EXPECT_EQ (block.right[static_cast<size_t> (i)], block.left[static_cast<size_t> (i)]); // mono feeds both
        pos += step;
        if (pos >= kLength)
            pos -= kLength;
    }
    EXPECT_NEAR (player.readPos, pos, 1.0e-9);
}

TEST (LoopPlayer, FeedsOnlyTheChannelsItIsGivenAndKeepsTwoOfThree)
{
    const auto folder = scratchFolder ("loops");
    LoopPlayer player;
    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("three.wav"), 48000.0, 3, 64, 32,
                                        [] (int c, int) { return 0.1f * static_cast<float> (c + 1); })));
    EXPECT_EQ (player.audio.getNumChannels(), 2);
    player.playing = true;

    Block stereo (8);
    player.render (stereo.channels(), 2, 8);
    EXPECT_FLOAT_EQ (stereo.left[3], 0.1f);
    EXPECT_FLOAT_EQ (stereo.right[3], 0.2f);

    Block mono (8);
    player.render (mono.channels(), 1, 8);
    EXPECT_FLOAT_EQ (mono.left[3], 0.1f);
    EXPECT_EQ (mono.right[3], -1.0f);
}

TEST (LoopPlayer, LeavesTheInputWhileStoppedLockedOrTooShort)
{
    const auto folder = scratchFolder ("loops");
    LoopPlayer player;
    Block block (16);
    player.playing = true;
    player.render (block.channels(), 2, 16); // nothing loaded
    EXPECT_EQ (block.left[0], -1.0f);

    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("one.wav"), 48000.0, 1, 1, 32, ramp)));
    player.render (block.channels(), 2, 16); // a single sample never renders
    EXPECT_EQ (block.left[0], -1.0f);

    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("ramp.wav"), 48000.0, 1, 32, 32, ramp)));
    player.readPos = 3.0;
    {
        const juce::SpinLock::ScopedLockType busy (player.lock);
        player.render (block.channels(), 2, 16);
    }
    EXPECT_EQ (block.left[0], -1.0f);
    EXPECT_EQ (player.readPos, 3.0);

    player.playing = false;
    player.render (block.channels(), 2, 16);
    EXPECT_EQ (block.left[0], -1.0f);
}

TEST (LoopPlayer, StoppingRewindsAndALoadWhilePlayingRestartsAtTheNewLoop)
{
    const auto folder = scratchFolder ("samples/Reverb");
    writeWav (folder.getChildFile ("b.wav"), 48000.0, 1, 32, 32,
              [] (int, int k) { return 1.0f + static_cast<float> (k); });
    writeWav (folder.getChildFile ("a.wav"), 48000.0, 1, 32, 32, ramp);

    LoopPlayer player;
    player.loops = LoopPlayer::find ({ folder });
    start (player);
    ASSERT_TRUE (player.playing);
    EXPECT_EQ (player.name, "a");

    Block block (10);
    player.render (block.channels(), 2, 10);
    EXPECT_EQ (player.readPos, 10.0);
    stop (player);
    start (player);
    player.render (block.channels(), 2, 10);
    EXPECT_EQ (block.left[0], 0.0f); // from the beginning again

    ASSERT_TRUE (player.load (player.loops[1]));
    EXPECT_TRUE (player.playing);
    player.render (block.channels(), 2, 10);
    EXPECT_EQ (block.left[0], 1.0f);
    EXPECT_EQ (player.name, "b");
}

TEST (LoopPlayer, AFailedLoadKeepsThePreviousLoop)
{
    const auto folder = scratchFolder ("loops");
    LoopPlayer player;
    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("good.wav"), 44100.0, 2, 40, 32, ramp)));
    player.readPos = 7.5;

    folder.getChildFile ("broken.wav").replaceWithText ("RIFF nonsense");
    EXPECT_FALSE (player.load (folder.getChildFile ("broken.wav")));
    EXPECT_FALSE (player.load (folder.getChildFile ("absent.wav")));
    EXPECT_FALSE (player.load (writeWav (folder.getChildFile ("empty.wav"), 48000.0, 1, 0, 16, ramp)));

    EXPECT_EQ (player.name, "good");
    EXPECT_EQ (player.fileRate, 44100.0);
    EXPECT_EQ (player.readPos, 7.5);
    EXPECT_EQ (player.audio.getNumSamples(), 40);
}

// A header may claim far more audio than its file holds: the load takes what is there instead of
// reserving the claimed length, and a claim beyond the length limit fails as before.
TEST (LoopPlayer, LoadsNoMoreThanTheFileHoldsWhateverItsHeaderClaims)
{
    const auto folder = scratchFolder ("loops");
    const auto file = writeWav (folder.getChildFile ("lying.wav"), 48000.0, 1, 100, 16,
                                [] (int, int k) { return k % 2 == 0 ? 0.5f : -0.5f; });

    claimDataBytes (file, static_cast<juce::uint32> (LoopPlayer::kMaxSamples * 2)); // exactly the longest loop
    LoopPlayer player;
    ASSERT_TRUE (player.load (file));
    const int loaded = player.audio.getNumSamples();
    EXPECT_GE (loaded, 100);
    EXPECT_LE (loaded, file.getSize() / 2); // at most what the file's bytes can encode, header included
    EXPECT_NEAR (player.audio.getSample (0, 99), -0.5f, 1.0e-4f);

    claimDataBytes (file, static_cast<juce::uint32> ((LoopPlayer::kMaxSamples + 1) * 2));
    EXPECT_FALSE (player.load (file));
    EXPECT_EQ (player.audio.getNumSamples(), loaded);
}
} // namespace vendrel::appkit
